#pragma once
// The smaller copies of a picture that the 3D scene samples from afar, built on the CPU: the
// software rasteriser's own glGenerateMipmap compiles a blitting program on first use, which cost
// a third of the start-up.
#include <cstdint>
#include <vector>

namespace backends::gles {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, 8 bits a channel
};

// The level below `width` x `height` RGBA pixels: half as wide and high (at least 1), each pixel
// the rounded mean of the 2 x 2 block above it, every channel on its own and on the stored values,
// as glGenerateMipmap does for an RGBA8 texture. An odd last row or column is left out.
void HalveInto(int width, int height, const std::uint8_t* pixels, MipLevel& out);

// How many levels a full chain has, the picture itself included (down to 1 x 1).
int MipCount(int width, int height);

}  // namespace backends::gles
