/*
 * Makes smaller copies of RGBA pictures by averaging blocks of pixels. HalveInto makes one level
 * from the one above, so a chain is built by feeding each result into the next call, and MipCount
 * tells how many levels that gives.
 */
#include "backends/gles/MipLevels.h"

#include <algorithm>
#include <cstddef>

namespace backends::gles {

void HalveInto(int width, int height, const std::uint8_t* pixels, MipLevel& out) {
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::uint8_t* to = out.pixels.data();
  for (int y = 0; y < out.height; ++y) {
    // A level one pixel high or wide averages its pair along the other axis only.
    const std::uint8_t* top = pixels + static_cast<std::size_t>(std::min(2 * y, height - 1)) * row;
    const std::uint8_t* bottom = pixels + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * row;
    for (int x = 0; x < out.width; ++x) {
      // At width 1 both columns clamp to 0, so the single column counts twice and nothing is read
      // past the row.
      const std::size_t left = static_cast<std::size_t>(std::min(2 * x, width - 1)) * 4;
      const std::size_t right = static_cast<std::size_t>(std::min(2 * x + 1, width - 1)) * 4;
      // Adding 2 rounds to nearest: 10, 11, 11, 11 give 45 / 4 = 11, not 10.
      for (std::size_t c = 0; c < 4; ++c)
        *to++ = static_cast<std::uint8_t>(
            (unsigned{top[left + c]} + top[right + c] + bottom[left + c] + bottom[right + c] + 2) / 4);
    }
  }
}

int MipCount(int width, int height) {
  int count = 1;
  // Halves the longer side, rounding down as HalveInto does: 5 goes to 2, then 1, so 3 levels.
  for (int side = std::max(width, height); side > 1; side /= 2) ++count;
  return count;
}

}  // namespace backends::gles
