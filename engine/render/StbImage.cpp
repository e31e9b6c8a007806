// The one place where stb's image decoder, resizer and writer are compiled (nothing else may
// compile them again). Only PNG and JPEG are decoded, from memory only; stb's own warnings are
// silenced here and nowhere else. Image.cpp screens the bytes for stb's known faults first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wold-style-cast"

#include <cstdlib>

// stb 2.27 leaves its JPEG decoder state uninitialised, so a scan that names a huffman table
// the file never defined would read garbage tables; zeroed memory makes such tables empty.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
// Its assertions can fail on damaged files; a damaged file must give an error, not an abort.
#define STBI_ASSERT(x) ((void)sizeof(x))
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#pragma GCC diagnostic pop

namespace engine {

// A PNG's size from stb's PNG reader alone: its reader of any kind tries JPEG first, zeroing a
// JPEG decoder's memory for every picture. A header it refuses gets the reason the reader of
// any kind gives.
bool StbPngSize(const unsigned char* data, int length, int& width, int& height) {
  stbi__context context;
  stbi__start_mem(&context, data, length);
  int channels = 0;
  if (stbi__png_info(&context, &width, &height, &channels)) return true;
  stbi__err("unknown image type", "Image not of any known type, or corrupt");
  return false;
}

}  // namespace engine
