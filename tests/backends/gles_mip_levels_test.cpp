// The smaller copies of a picture the scene samples from afar: each pixel the rounded mean of its
// block above, channels on their own, down to a single pixel.
#include <gtest/gtest.h>

#include <vector>

#include "backends/gles/MipLevels.h"

namespace backends::gles {
namespace {

TEST(MipLevels, EachPixelIsTheRoundedMeanOfItsBlockChannelByChannel) {
  // 4 x 2: two blocks. The left one mixes opaque red with clear blue (colour kept apart from
  // alpha, as glGenerateMipmap does); the right one checks rounding (1+2+2+2 = 7 -> 2, 1+1+1+2 -> 1).
  const std::vector<std::uint8_t> pixels = {
      255, 0, 0, 255, 0, 0, 255, 0, 1, 1, 0, 0, 2, 2, 0, 0,  //
      255, 0, 0, 255, 0, 0, 255, 0, 2, 1, 0, 0, 2, 1, 0, 0,  //
  };
  MipLevel out;
  HalveInto(4, 2, pixels.data(), out);
  EXPECT_EQ(out.width, 2);
  EXPECT_EQ(out.height, 1);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{128, 0, 128, 128, 2, 1, 0, 0}));
}

TEST(MipLevels, ThinAndOddPicturesShrinkToOnePixel) {
  // A 1 x 3 column: one row of pairs, the odd last pixel left out; then 1 x 1.
  const std::vector<std::uint8_t> column = {10, 10, 10, 10, 30, 30, 30, 30, 200, 200, 200, 200};
  MipLevel out;
  HalveInto(1, 3, column.data(), out);
  EXPECT_EQ(out.width, 1);
  EXPECT_EQ(out.height, 1);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{20, 20, 20, 20}));

  struct Case {
    int width, height, levels;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{128, 128, 8}, Case{256, 128, 9}, Case{5, 3, 3}})
    EXPECT_EQ(MipCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace backends::gles
