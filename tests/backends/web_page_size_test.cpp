// The page's canvas draws at most twice its CSS pixels, and fewer on very large screens, so a
// phone with three device pixels per CSS pixel keeps its frame rate.
#include <gtest/gtest.h>

#include "backends/web/PageSize.h"

namespace {

TEST(PageSize, DevicePixelRatioIsCappedThenTheTotal) {
  struct Case {
    double cssW, cssH, dpr;
    int w, h;
  };
  const backends::web::PageOptions options;  // at most 2 per CSS pixel, 2560 x 1440 in all
  for (const Case c :
       {Case{844, 390, 3, 1688, 780}, Case{844, 390, 2, 1688, 780}, Case{844, 390, 1, 844, 390},
        Case{1280, 720, 1.5, 1920, 1080}, Case{1024, 768, 2, 2048, 1536}, Case{1366, 1024, 2, 2217, 1662},
        Case{3840, 2160, 1, 2560, 1440}, Case{0, 0, 3, 1, 1}, Case{800, 600, 0, 800, 600}}) {
    const auto size = backends::web::FitDrawable(c.cssW, c.cssH, c.dpr, options);
    EXPECT_NEAR(size.width, c.w, 1) << c.cssW << "x" << c.cssH << " @" << c.dpr;
    EXPECT_NEAR(size.height, c.h, 1) << c.cssW << "x" << c.cssH << " @" << c.dpr;
    EXPECT_LE(static_cast<double>(size.width) * size.height, options.maxPixels * 1.01);
  }
}

}  // namespace
