#include <cmath>
#include <cstdlib>
#include <string>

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
  char* end = nullptr;
  const double n = std::strtod(v.c_str(), &end);
  const bool number = !v.empty() && end == v.c_str() + v.size() && std::isfinite(n);
  if (option == "--width" || option == "--height") {
    if (!number || n < 64 || n > 8192 || n != std::floor(n)) {
      why = name + " needs a whole number of pixels from 64 to 8192, not \"" + v + "\"";
      return false;
    }
    (option == "--width" ? options.width : options.height) = static_cast<int>(n);
    return true;
  }
  if (option == "--scale") {
    if (!number || n < 0.5 || n > 1) {
      why = "--scale needs a number from 0.5 to 1, not \"" + v + "\"";
      return false;
    }
    options.scale = static_cast<float>(n);
    return true;
  }
  if (option == "--after") {
    if (!number || n < 0 || n > 3600) {
      why = "--after needs seconds from 0 to 3600, not \"" + v + "\"";
      return false;
    }
    options.after = n;
    return true;
  }
  why = "unknown window option " + name;
  return false;
}

}  // namespace app
