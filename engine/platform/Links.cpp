/*
 * Checks that a link starts with http or https and holds no space or control byte, records it,
 * then hands it to the opener if one is set. A link that fails the check or the opener is logged
 * and gives false.
 */
#include "engine/platform/Links.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool Links::IsWebLink(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty()) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters in a link
  return true;
}

bool Links::Open(std::string_view url) {
  if (url.empty()) return false;  // an unset link opens nothing
  std::string link(url);
  if (!IsWebLink(link)) {
    log_.Warning("link refused, only http and https links open: " + link);
    return false;
  }
  // Recorded before the opener runs, so a link it fails on is listed too.
  opened_.push_back(link);
  if (!opener_) return true;  // headless: recorded only
  if (!opener_(link)) {
    log_.Warning("could not open link: " + link);
    return false;
  }
  return true;
}

}  // namespace engine
