#pragma once
#include <string>

namespace backends {

// Hands a web link to the desktop's opener (xdg-open) as a single argument; no shell is
// involved, so nothing in the link is ever interpreted as a command.
bool OpenWithDesktop(const std::string& url);

}  // namespace backends
