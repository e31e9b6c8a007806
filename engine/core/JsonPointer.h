#pragma once
#include <string>
#include <string_view>

namespace engine {

// One key as a JSON pointer step: "~" becomes "~0" and "/" becomes "~1". Loader errors name
// their place with these pointers.
inline std::string EscapePointerKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace engine
