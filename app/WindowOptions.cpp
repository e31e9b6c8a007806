/*
 * Stores one window option of the command line in WindowRunOptions. A value that can be refused is
 * checked before it is stored, so a false return leaves the options as they were and the reason in
 * `why`.
 */
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "backends/gles/GlesRenderer.h"

namespace app {

bool SetWindowOption(WindowRunOptions& options, std::string_view option, std::optional<std::string_view> value,
                     std::string& why) {
  const std::string name(option);
  if (!value) {
    why = name + " needs a value";
    return false;
  }
  const std::string v(*value);
  // The file and scene names are taken as they come; nothing here looks at the disk.
  if (option == "--screenshot") {
    options.screenshot = v;
    return true;
  }
  if (option == "--load") {
    options.load = v;
    return true;
  }
  if (option == "--quality") {
    if (!backends::gles::QualityFromName(v)) {
      why = "--quality must be low, medium or high, not \"" + v + "\"";
      return false;
    }
    options.quality = v;
    return true;
  }
  if (option == "--width" || option == "--height") {
    long long n = 0;
    // A value within 64..8192 fits an int, so the narrowing cast below loses nothing.
    if (!ParseWholeOption(option, v, 64, 8192, n, why)) return false;
    (option == "--width" ? options.width : options.height) = static_cast<int>(n);
    return true;
  }
  // Shared by the three fractional options below, which differ in their bounds.
  double n = 0;
  if (option == "--scale") {
    if (!ParseNumberOption(option, v, 0.5, 1, n, why)) return false;
    options.scale = static_cast<float>(n);
    return true;
  }
  if (option == "--density") {
    if (!ParseNumberOption(option, v, 0.5, 4, n, why)) return false;
    options.density = static_cast<float>(n);
    return true;
  }
  if (option == "--after") {
    if (!ParseNumberOption(option, v, 0, 3600, n, why)) return false;
    options.after = n;
    return true;
  }
  why = "unknown window option " + name;
  return false;
}

}  // namespace app
