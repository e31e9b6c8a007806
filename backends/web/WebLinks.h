#pragma once
#include <string>

namespace backends::web {

// Opens a web link in a new tab of the browser, with no way back to the game's page (noopener).
// Only http and https links open; any other is refused, with a line in the browser's console.
bool OpenInNewTab(const std::string& url);

}  // namespace backends::web
