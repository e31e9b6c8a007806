/*
 * Gives the desktop build a SQLite preference store, at the path from the options or else a
 * default one, and the desktop's link opener.
 */
#include "app/Platform.h"
#include "backends/posix/DataDir.h"
#include "backends/posix/LinkOpener.h"
#include "backends/sqlite/SqlitePrefsStorage.h"

namespace app {

std::unique_ptr<engine::PrefsStorage> OpenPlatformPrefs(const GameOptions& options, engine::Log& log) {
  return backends::SqlitePrefsStorage::Open(options.prefsPath.value_or(backends::DefaultPrefsPath("busline")), log);
}

engine::Links::Opener PlatformLinkOpener() { return backends::OpenWithDesktop; }

}  // namespace app
