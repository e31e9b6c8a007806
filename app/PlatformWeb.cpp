#include "app/Platform.h"
#include "backends/web/WebLinks.h"
#include "backends/web/WebPrefsStorage.h"

namespace app {

// The browser keeps one store per page; a --prefs path (the node runs) has no meaning there.
std::unique_ptr<engine::PrefsStorage> OpenPlatformPrefs(const GameOptions&, engine::Log& log) {
  return backends::web::WebPrefsStorage::Open(log);
}

engine::Links::Opener PlatformLinkOpener() { return backends::web::OpenInNewTab; }

}  // namespace app
