#pragma once
// How many pixels the page's canvas draws: plain arithmetic, tested on the desktop too.

namespace backends::web {

struct PageOptions {
  // Drawable pixels per CSS pixel at most, and pixels in all at most: a phone with a device pixel
  // ratio of 3 draws at 2, and a large tablet gives up some sharpness before frame rate.
  float maxPixelRatio = 2;
  double maxPixels = 2560.0 * 1440.0;
};

struct DrawableSize {
  int width = 0, height = 0;
  float ratio = 1;  // drawable pixels per CSS pixel
};

// The drawable size for a canvas of cssWidth x cssHeight CSS pixels at this device pixel ratio;
// at least 1 x 1 pixel.
DrawableSize FitDrawable(double cssWidth, double cssHeight, double devicePixelRatio, const PageOptions& options);

}  // namespace backends::web
