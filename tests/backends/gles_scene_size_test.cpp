// The size the 3D scene is drawn at: its share of the window, and with a pixel budget (a software
// rasteriser's) no more pixels than a phone's scene, the window's shape kept.
#include <gtest/gtest.h>

#include "backends/gles/GlesRenderer.h"

namespace backends::gles {
namespace {

TEST(SceneSize, ABudgetCapsLargeWindowsToAPhonesPixelsInTheirOwnShape) {
  struct Case {
    int width, height;
    float scale;
    int budget;
    int w, h;
  };
  const int phone = kSoftwareScenePixels;  // 844 x 390 at half size
  for (const Case c :
       {Case{844, 390, 0.5f, 0, 422, 195}, Case{844, 390, 0.5f, phone, 422, 195}, Case{640, 300, 0.5f, phone, 320, 150},
        Case{1024, 768, 0.5f, 0, 512, 384}, Case{1024, 768, 0.5f, phone, 331, 248},
        Case{1920, 1080, 0.5f, phone, 480, 270}, Case{1280, 720, 1, 0, 1280, 720}, Case{1280, 720, 1, phone, 382, 215},
        // never under a quarter of a side, whatever the budget (1920 x 1080 too)
        Case{4000, 4000, 0.5f, phone, 1000, 1000}, Case{1, 1, 0.5f, phone, 1, 1}}) {
    const SceneSize size = SceneSizeFor(c.width, c.height, c.scale, c.budget);
    EXPECT_EQ(size.width, c.w) << c.width << "x" << c.height << " at " << c.scale << ", budget " << c.budget;
    EXPECT_EQ(size.height, c.h) << c.width << "x" << c.height << " at " << c.scale << ", budget " << c.budget;
    if (c.budget && size.width * 4 > c.width) {
      EXPECT_LE(size.width * size.height, c.budget * 1.01);
    }
  }
}

}  // namespace
}  // namespace backends::gles
