/*
 * Turns command-line text into checked numbers and a checked store path. Each parser tests the
 * shape of the text, converts it and then tests the range. A refusal returns false with a message
 * in `why`; the number parsers write `out` only on success, so a caller's default survives a
 * refusal.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole numbers print as such ("1000000", not "1e+06").
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, v == static_cast<double>(static_cast<long long>(v)) ? "%.0f" : "%g", v);
  return text;
}

}  // namespace

bool ParseWholeOption(std::string_view option, std::string_view text, long long low, long long high, long long& out,
                      std::string& why) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  long long v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A lone "-" leaves no digits and is refused. Digits too long for a long long fail through the
  // error code, since v then stays 0, which could lie within the range.
  if (!Digits(digits) || error != std::errc() || end != text.data() + text.size() || v < low || v > high) {
    why = std::string(option) + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
          ", not \"" + std::string(text) + "\"";
    return false;
  }
  out = v;
  return true;
}

bool ParseNumberOption(std::string_view option, std::string_view text, double low, double high, double& out,
                       std::string& why) {
  // Digits with at most one point among them: no exponent, sign, hex, nan or inf.
  const std::size_t point = text.find('.');
  // Digits refuses empty text, so a number needs digits on both sides of its point: ".5" and "5."
  // fail, and "1.2.3" fails on its second point.
  const bool shape =
      point == std::string_view::npos ? Digits(text) : Digits(text.substr(0, point)) && Digits(text.substr(point + 1));
  // strtod, not from_chars: the browser toolchain's library has no floating-point from_chars.
  const std::string copy(text);
  char* end = nullptr;
  const double v = shape ? std::strtod(copy.c_str(), &end) : 0;
  if (!shape || end != copy.c_str() + copy.size() || !(v >= low && v <= high)) {
    why = std::string(option) + " needs a number from " + Figure(low) + " to " + Figure(high) + ", not \"" +
          std::string(text) + "\"";
    return false;
  }
  out = v;
  return true;
}

bool CheckPrefsPath(std::string_view path, std::string& why) {
  if (path.empty()) {
    why = "needs the path of a file; an empty one would keep nothing";
    return false;
  }
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  // A path that does not exist yet passes, and so does one whose status cannot be read; a
  // directory is refused.
  if (status.type() != std::filesystem::file_type::not_found && !ec &&
      status.type() != std::filesystem::file_type::regular) {
    why = "\"" + std::string(path) + "\" is not a regular file; progress is kept only in one";
    return false;
  }
  return true;
}

}  // namespace app
