#include "engine/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

bool StbPngSize(const unsigned char* data, int length, int& width, int& height);  // StbImage.cpp

namespace {

bool LooksLikePng(const std::vector<std::uint8_t>& b) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::equal(kSignature, kSignature + 8, b.begin());
}

bool LooksLikeJpeg(const std::vector<std::uint8_t>& b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Whether the huffman table segment whose length field starts at `i` declares at most 256
// codes per table, read the way stb reads it. A segment that stb itself will refuse passes.
bool HuffmanSegmentFits(const std::vector<std::uint8_t>& b, std::size_t i) {
  // Past the end of the data stb reads zeros.
  auto at = [&](std::size_t k) { return k < b.size() ? int{b[k]} : 0; };
  int left = (at(i) << 8 | at(i + 1)) - 2;
  i += 2;
  while (left > 0) {
    if ((at(i) >> 4) > 1 || (at(i) & 15) > 3) return true;
    int codes = 0;
    for (std::size_t k = 1; k <= 16; ++k) codes += at(i + k);
    if (codes > 256) return false;
    i += 17 + static_cast<std::size_t>(codes);
    left -= 17 + codes;
  }
  return true;
}

// stb 2.27 writes past its tables when a JPEG huffman table declares more than 256 codes, so
// such files are refused before stb reads them. Before the first scan the segments are walked
// by their lengths (as stb does); from the first scan on, or at anything unexpected, every
// huffman marker in the rest of the data is checked.
bool JpegTablesFit(const std::vector<std::uint8_t>& b) {
  std::size_t i = 2;
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF) {  // stb skips stray bytes between segments
      ++i;
      continue;
    }
    while (i < b.size() && b[i] == 0xFF) ++i;
    if (i >= b.size()) return true;
    const std::uint8_t marker = b[i++];
    const bool skippable = marker == 0xDB || marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE ||
                           (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC);
    if (marker == 0xC4) {
      if (!HuffmanSegmentFits(b, i)) return false;
    } else if (!skippable) {
      break;
    }
    if (i + 2 > b.size()) return true;
    i += static_cast<std::size_t>(b[i] << 8 | b[i + 1]);
  }
  for (std::size_t k = i > 0 ? i - 1 : 0; k + 1 < b.size(); ++k)
    if (b[k] == 0xFF && b[k + 1] == 0xC4 && !HuffmanSegmentFits(b, k + 2)) return false;
  return true;
}

// stb copies into a picture buffer it has not made yet when the first image-data chunk of a
// PNG is empty. Empty image-data chunks carry nothing, so a copy without them is decoded.
std::optional<std::vector<std::uint8_t>> WithoutEmptyImageChunks(const std::vector<std::uint8_t>& b) {
  std::vector<std::pair<std::size_t, std::size_t>> keep;  // byte ranges
  std::size_t from = 0, i = 8;
  while (i + 12 <= b.size()) {
    const std::size_t length =
        std::size_t{b[i]} << 24 | std::size_t{b[i + 1]} << 16 | std::size_t{b[i + 2]} << 8 | b[i + 3];
    if (length > b.size() - i - 12) break;
    const bool idat = b[i + 4] == 'I' && b[i + 5] == 'D' && b[i + 6] == 'A' && b[i + 7] == 'T';
    if (idat && length == 0) {
      keep.push_back({from, i});
      from = i + 12;
    }
    if (b[i + 4] == 'I' && b[i + 5] == 'E' && b[i + 6] == 'N' && b[i + 7] == 'D') break;
    i += 12 + length;
  }
  if (keep.empty()) return std::nullopt;
  keep.push_back({from, b.size()});
  std::vector<std::uint8_t> out;
  for (const auto& [begin, end] : keep)
    out.insert(out.end(), b.begin() + static_cast<long>(begin), b.begin() + static_cast<long>(end));
  return out;
}

std::string Reason() {
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unknown reason";
}

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// The checks every picture passes before stb decodes it: its kind, its file size, its header
// and the size the header claims. `cleaned` gets the copy stb is to be given, when one is needed.
std::string Screen(const std::vector<std::uint8_t>& bytes, std::optional<std::vector<std::uint8_t>>& cleaned, int& w,
                   int& h) {
  if (bytes.empty()) return "no image data";
  if (bytes.size() > kMaxImageFileBytes) return "image file too large (" + std::to_string(bytes.size()) + " bytes)";
  if (!LooksLikePng(bytes) && !LooksLikeJpeg(bytes)) return "not a PNG or JPEG image";

  if (LooksLikeJpeg(bytes) && !JpegTablesFit(bytes)) return "could not decode the image: bad huffman table";
  cleaned = LooksLikePng(bytes) ? WithoutEmptyImageChunks(bytes) : std::nullopt;
  const std::vector<std::uint8_t>& data = cleaned ? *cleaned : bytes;
  int channels = 0;
  const bool known = LooksLikePng(data)
                         ? StbPngSize(data.data(), static_cast<int>(data.size()), w, h)
                         : stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &channels) != 0;
  if (!known) return "could not read the image header: " + Reason();
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || static_cast<long long>(w) * h > kMaxImagePixels)
    return "image too large: " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
  return {};
}

}  // namespace

std::string DecodeImage(const std::vector<std::uint8_t>& bytes, Texture& out, int maxDimension) {
  std::optional<std::vector<std::uint8_t>> cleaned;
  int w = 0, h = 0, channels = 0;
  if (std::string why = Screen(bytes, cleaned, w, h); !why.empty()) return why;
  const std::vector<std::uint8_t>& data = cleaned ? *cleaned : bytes;
  const int length = static_cast<int>(data.size());
  std::unique_ptr<stbi_uc, StbFree> decoded(stbi_load_from_memory(data.data(), length, &w, &h, &channels, 4));
  if (!decoded) return "could not decode the image: " + Reason();

  int outW = w, outH = h;
  if (maxDimension > 0 && std::max(w, h) > maxDimension) {
    const double scale = static_cast<double>(maxDimension) / std::max(w, h);
    outW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, maxDimension);
    outH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, maxDimension);
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4u);
  if (outW == w && outH == h) {
    std::copy(decoded.get(), decoded.get() + pixels.size(), pixels.begin());
  } else if (!stbir_resize_uint8_srgb(decoded.get(), w, h, 0, pixels.data(), outW, outH, 0, 4, 3, 0)) {
    return "could not scale the image down to " + std::to_string(maxDimension) + " pixels";
  }

  out.width = outW;
  out.height = outH;
  out.pixels = std::move(pixels);
  return {};
}

std::string ReadImageSize(std::vector<std::uint8_t> bytes, Texture& out) {
  if (!LooksLikePng(bytes)) return DecodeImage(bytes, out);
  std::optional<std::vector<std::uint8_t>> cleaned;
  int w = 0, h = 0;
  if (std::string why = Screen(bytes, cleaned, w, h); !why.empty()) return why;
  out.width = w;
  out.height = h;
  out.pixels.clear();
  out.undecoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return {};
}

std::string DecodePixels(Texture& texture) {
  if (!texture.undecoded) return {};
  const std::shared_ptr<const std::vector<std::uint8_t>> bytes = std::move(texture.undecoded);
  Texture decoded;
  if (std::string why = DecodeImage(*bytes, decoded); !why.empty()) return why;
  if (decoded.width != texture.width || decoded.height != texture.height)
    return "its pixels are " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) +
           ", not the header's " + std::to_string(texture.width) + "x" + std::to_string(texture.height);
  texture.pixels = std::move(decoded.pixels);
  return {};
}

std::vector<std::uint8_t> EncodePng(const Texture& texture) {
  std::vector<std::uint8_t> png;
  const int w = texture.width, h = texture.height;
  if (w <= 0 || h <= 0 || w > INT_MAX / 4 / h) return png;
  if (texture.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u) return png;
  auto append = [](void* context, void* data, int size) {
    auto* target = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    target->insert(target->end(), begin, begin + size);
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 4, texture.pixels.data(), w * 4)) png.clear();
  return png;
}

}  // namespace engine
