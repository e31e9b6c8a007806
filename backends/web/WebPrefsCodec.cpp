/*
 * Turns preference values into tagged text and back, and sorts a dump of the page's storage into
 * values and unreadable items. EncodeValue and DecodeValue are a pair, so a change to one format
 * needs the other changed too. ReadItems decodes each item under the value prefix, and BrokenName
 * then finds a free name for one that failed.
 */
#include "backends/web/WebPrefsCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace backends::web {

std::string EncodeValue(const engine::PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    if (std::isnan(*f)) return "f:nan";
    // Nine significant digits give back the same float; -0 keeps its sign.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
    return std::string("f:") + text;
  }
  return "s:" + std::get<std::string>(value);
}

std::optional<engine::PrefValue> DecodeValue(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'i': {
      int v = 0;
      const char* end = body.data() + body.size();
      auto [ptr, ec] = std::from_chars(body.data(), end, v);
      // from_chars stops at the first character it cannot use, so "i:12x" is caught by ptr and
      // "i:99999999999" by ec.
      if (body.empty() || ec != std::errc() || ptr != end) return std::nullopt;
      return engine::PrefValue(v);
    }
    case 'f': {
      if (body == "nan") return engine::PrefValue(std::nanf(""));
      // strtof, not from_chars: the browser toolchain's library has no floating-point from_chars.
      const std::string s(body);
      // strtof alone would skip leading white space and accept a plus sign or hex digits, none of
      // which EncodeValue writes.
      if (s.empty() || s[0] == '+' || s.find_first_of(" \t\n\r\f\vxX") != std::string::npos) return std::nullopt;
      char* end = nullptr;
      const float v = std::strtof(s.c_str(), &end);
      if (end != s.c_str() + s.size() || std::isnan(v)) return std::nullopt;
      return engine::PrefValue(v);
    }
    case 's': return engine::PrefValue(std::string(body));
    default: return std::nullopt;
  }
}

ReadResult ReadItems(const std::vector<StoredItem>& items) {
  ReadResult result;
  for (const StoredItem& item : items) {
    // Items under kBrokenPrefix fail this test, having '.' where kValuePrefix has ':', so texts
    // kept aside are not read again.
    if (!item.name.starts_with(kValuePrefix)) continue;
    std::optional<engine::PrefValue> value = DecodeValue(item.text);
    if (value)
      result.values.emplace(item.name.substr(kValuePrefix.size()), std::move(*value));
    else
      result.broken.push_back(item);
  }
  return result;
}

std::string BrokenName(std::string_view itemName, const std::function<bool(const std::string&)>& taken) {
  const std::string key(itemName.starts_with(kValuePrefix) ? itemName.substr(kValuePrefix.size()) : itemName);
  const std::string base = std::string(kBrokenPrefix) + key;
  std::string name = base;
  // For "busline:coins" the names tried are "busline.broken:coins", then "busline.broken:coins.2",
  // and so on.
  for (int n = 2; taken(name); ++n) name = base + "." + std::to_string(n);
  return name;
}

}  // namespace backends::web
