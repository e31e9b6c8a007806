#include "backends/posix/DataDir.h"

#include <cstdlib>

namespace backends {

namespace {
// A relative folder would depend on where the game was started from.
const char* AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : nullptr;
}
}  // namespace

std::string DefaultPrefsPath(const std::string& appName) {
  if (const char* data = AbsoluteFolder("XDG_DATA_HOME")) return std::string(data) + "/" + appName + "/prefs.db";
  if (const char* home = AbsoluteFolder("HOME")) return std::string(home) + "/.local/share/" + appName + "/prefs.db";
  return "./" + appName + "-prefs.db";
}

}  // namespace backends
