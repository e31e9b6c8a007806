// The one place where the tool compiles stb's PNG writer. Its functions are kept static so that
// a program linking both this and the engine's own copy has each symbol once.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/assetgen/Writers.h"

namespace {
// stb's own deflate is simple; zlib's best level makes the committed files about a quarter
// smaller. stb frees the result with STBIW_FREE, so it is allocated with malloc.
unsigned char* Deflate(unsigned char* data, int size, int* outSize, int) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}
}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS Deflate
#include <stb/stb_image_write.h>

namespace assetgen {

namespace {
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int channels) {
  const std::vector<std::uint8_t> pixels = canvas.Bytes(channels);
  // stb picks a filter for each row by a guess that suits photographs; the flat colours and clear
  // corners of most of the game's pictures pack up to a fifth smaller unfiltered. The smaller is kept.
  std::vector<std::uint8_t> best;
  for (int filter : {-1, 0}) {
    stbi_write_force_png_filter = filter;
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(Append, &out, canvas.Width(), canvas.Height(), channels, pixels.data(),
                           canvas.Width() * channels);
    if (best.empty() || out.size() < best.size()) best = std::move(out);
  }
  stbi_write_force_png_filter = -1;
  return best;
}

}  // namespace assetgen
