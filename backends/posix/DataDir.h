#pragma once
#include <string>

namespace backends {

// Where the desktop game keeps its preference store: $XDG_DATA_HOME/<app>/prefs.db, else
// $HOME/.local/share/<app>/prefs.db, else ./<app>-prefs.db. Unset, empty or relative
// variables are passed over, as the XDG base directory rules ask.
std::string DefaultPrefsPath(const std::string& appName);

}  // namespace backends
