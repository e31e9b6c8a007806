/*
 * Turns a canvas's CSS size into whole drawable pixels, holding down first the pixel ratio, then
 * the pixel total.
 */
#include "backends/web/PageSize.h"

#include <algorithm>
#include <cmath>

namespace backends::web {

DrawableSize FitDrawable(double cssWidth, double cssHeight, double devicePixelRatio, const PageOptions& options) {
  const double w = std::max(1.0, std::isfinite(cssWidth) ? cssWidth : 1.0);
  const double h = std::max(1.0, std::isfinite(cssHeight) ? cssHeight : 1.0);
  double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  ratio = std::min(ratio, static_cast<double>(options.maxPixelRatio));
  // With the default options, 2000 x 1000 at ratio 2 would be 8,000,000 pixels; the ratio drops to
  // about 1.358, giving 2715 x 1358.
  if (w * h * ratio * ratio > options.maxPixels) ratio = std::sqrt(options.maxPixels / (w * h));
  DrawableSize size;
  size.width = std::max(1, static_cast<int>(std::lround(w * ratio)));
  size.height = std::max(1, static_cast<int>(std::lround(h * ratio)));
  size.ratio = static_cast<float>(ratio);
  return size;
}

}  // namespace backends::web
