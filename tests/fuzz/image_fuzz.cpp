// PNG and JPEG bytes decoded as a texture or a gallery pick is (scaled down to a longest side),
// and read as a run without a window reads them.
#include <vector>

#include "engine/render/Image.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  engine::Texture texture;
  engine::DecodeImage(bytes, texture, size % 2 == 0 ? 0 : 64);
  // As a run without a window reads it: the header now, the pixels on first need.
  engine::Texture headerOnly;
  if (engine::ReadImageSize(bytes, headerOnly).empty()) engine::DecodePixels(headerOnly);
  return 0;
}
