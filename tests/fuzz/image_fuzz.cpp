// PNG and JPEG bytes decoded as a texture or a gallery pick is (scaled down to a longest side).
#include <vector>

#include "engine/render/Image.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  engine::Texture texture;
  engine::DecodeImage(bytes, texture, size % 2 == 0 ? 0 : 64);
  return 0;
}
