/*
 * Turns a flat list of option names and values into AddressOptions, checking each value on the
 * way. A value that cannot be used never stops the reading: it adds a readable note and leaves its
 * field alone, except that a scale outside the limits is clamped.
 */
#include "backends/web/PageAddress.h"

#include <cmath>
#include <cstdlib>

namespace backends::web {

namespace {

// A plain decimal or exponent number ("0.3", "2", "7e-1"); nothing for words, "nan" or "inf".
std::optional<double> Number(std::string_view text) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Text left over, as in "1e" or "2-3", is refused, and so is "1e999", which overflows to
  // infinity.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// to_string writes six decimals, so 0.3 is trimmed from "0.300000" to "0.3" and 2 from "2.000000"
// to "2." and then "2". The point stops the trimming, so 10 keeps its zero.
std::string Shown(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

void ReadScale(std::string_view value, AddressOptions& out) {
  const std::string asked = "?scale=" + std::string(value);
  const std::optional<double> v = Number(value);
  const std::string range = Shown(kLeastPageScale) + " to " + Shown(kMostPageScale);
  if (!v) {
    out.notes.push_back(asked + " is not a number from " + range + "; the scene is drawn at its usual size");
    return;
  }
  // Limits are compared as doubles, and only the clamped result is narrowed to float.
  double scale = *v;
  if (scale < kLeastPageScale) {
    scale = kLeastPageScale;
    out.notes.push_back(asked + " is below " + Shown(kLeastPageScale) + "; the scene is drawn at " + Shown(scale));
  } else if (scale > kMostPageScale) {
    scale = kMostPageScale;
    out.notes.push_back(asked + " is above " + Shown(kMostPageScale) + "; the scene is drawn at " + Shown(scale));
  }
  out.scale = static_cast<float>(scale);
}

}  // namespace

AddressOptions ReadAddressOptions(const std::vector<std::string_view>& args) {
  AddressOptions out;
  // Names sit at even places with their values after them, so an unknown name is skipped together
  // with its value. When a name is repeated, the last accepted value wins.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string_view name = args[i];
    if (i + 1 >= args.size()) {
      out.notes.push_back("the page option " + std::string(name) + " has no value; left out");
      break;
    }
    const std::string_view value = args[i + 1];
    if (name == "--scale") {
      ReadScale(value, out);
    } else if (name == "--quality") {
      if (value == "low" || value == "medium" || value == "high")
        out.quality = value;
      else
        out.notes.push_back("?quality=" + std::string(value) +
                            " is not low, medium or high; the quality is chosen by the graphics");
    } else if (name == "--load") {
      // An empty value leaves load unset; whether a named scene exists is not checked here.
      if (!value.empty())
        out.load = std::string(value);
      else
        out.notes.push_back("?load= names no scene; the game opens at the main menu");
    } else {
      out.notes.push_back("the page option " + std::string(name) + " is not one the game knows; left out");
    }
  }
  return out;
}

}  // namespace backends::web
