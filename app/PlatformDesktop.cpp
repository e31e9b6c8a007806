#include "app/Platform.h"
#include "backends/posix/DataDir.h"
#include "backends/posix/LinkOpener.h"
#include "backends/sqlite/SqlitePrefsStorage.h"

namespace app {

std::unique_ptr<engine::PrefsStorage> OpenPlatformPrefs(const GameOptions& options, engine::Log& log) {
  return backends::SqlitePrefsStorage::Open(options.prefsPath.value_or(backends::DefaultPrefsPath("busline")), log);
}

PlatformLinks MakePlatformLinks() {
  auto opener = std::make_shared<backends::LinkOpener>();
  PlatformLinks links;
  links.open = [opener](const std::string& url) { return opener->Open(url); };
  links.takeFailures = [opener] {
    std::vector<std::string> lines;
    for (const auto& failure : opener->TakeFailures())
      lines.push_back("could not open link: " + failure.url + " (the opener " + failure.reason + ")");
    return lines;
  };
  return links;
}

}  // namespace app
