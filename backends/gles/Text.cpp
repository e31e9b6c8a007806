/*
 * Turns TrueType bytes into glyph atlases and hands out placed glyph rectangles, and decodes UTF-8
 * into code points. A request to Fonts::Get looks for a stored atlas, else reads the file once,
 * builds the atlas and keeps the result, even a failure, then tries the fallback the same way.
 * Build must succeed before Find, Advance and Quad have glyphs to answer with. Advance and Quad
 * both go through Find, so widths measured for wrapping match what is drawn.
 */
#include "backends/gles/Text.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "engine/ui/TrueType.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace backends::gles {

namespace {
// Symbols the game's texts may use beyond Latin-1: dashes, quotes, bullet, ellipsis, euro, arrows, star.
constexpr std::array<std::uint32_t, 16> kExtra = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                                  0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0xFFFD};
}  // namespace

bool FontAtlas::Build(const std::vector<std::uint8_t>& file, int size) {
  stbtt_fontinfo info;
  // The rasteriser trusts every offset in the file: only a checked one reaches it.
  std::string why;
  if (!engine::CheckTrueType(file, why)) return false;
  if (!stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return false;
  pixelSize = size;
  std::vector<stbtt_packedchar> latin(kLatinCount), extra(kExtra.size());
  std::vector<int> extraCodes(kExtra.begin(), kExtra.end());
  // Zeroed first: the first range leaves its code point array null, which tells stb_truetype to
  // take consecutive codes from kFirst. The second range names its codes one by one.
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = static_cast<float>(size);
  ranges[0].first_unicode_codepoint_in_range = kFirst;
  ranges[0].num_chars = kLatinCount;
  ranges[0].chardata_for_range = latin.data();
  ranges[1].font_size = static_cast<float>(size);
  ranges[1].array_of_unicode_codepoints = extraCodes.data();
  ranges[1].num_chars = static_cast<int>(extraCodes.size());
  ranges[1].chardata_for_range = extra.data();

  // The smallest square atlas the glyphs fit in: a guess from the size, doubled while the
  // packer runs out of room (oversampled small sizes need more than their size suggests).
  bool packed = false;
  // Size 24 starts at 512 and may grow through 1024 and 2048 to 4096; a font that does not fit
  // there fails.
  for (side = size <= 16 ? 256 : size <= 40 ? 512 : size <= 80 ? 1024 : 2048; side <= 4096; side *= 2) {
    // Cleared each round, so no glyph of a failed smaller try stays behind.
    coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), side, side, 0, 1, nullptr)) return false;
    // Small glyphs are stored at twice their width. Their offsets stay in screen pixels, so Quad
    // sizes a glyph by its offsets, not by its atlas box.
    if (size <= 32) stbtt_PackSetOversampling(&pack, 2, 1);
    packed = stbtt_PackFontRanges(&pack, file.data(), 0, ranges, 2) != 0;
    stbtt_PackEnd(&pack);
    if (packed) break;
  }
  if (!packed) return false;

  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  // The scale makes ascent minus descent equal the pixel size; descent is negative. With 1600 and
  // -400 font units at size 20 the scale is 0.01, giving 16 and -4.
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(size));
  ascent = static_cast<float>(asc) * scale;
  descent = static_cast<float>(desc) * scale;
  lineGap = static_cast<float>(gap) * scale;

  auto convert = [](const stbtt_packedchar& c) {
    return Packed{c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance, c.xoff2, c.yoff2};
  };
  latin_.clear();
  for (const auto& c : latin) latin_.push_back(convert(c));
  extra_.clear();
  for (std::size_t i = 0; i < kExtra.size(); ++i) extra_.push_back({kExtra[i], convert(extra[i])});
  return true;
}

// Latin-1 is indexed directly, so latin_ must keep the code order. An unknown code, control
// characters below 32 included, becomes U+FFFD; that code does not recurse again, so an atlas
// without glyphs ends in null.
const FontAtlas::Packed* FontAtlas::Find(std::uint32_t cp) const {
  if (cp >= kFirst && cp < kFirst + kLatinCount && !latin_.empty()) return &latin_[cp - kFirst];
  for (const auto& [code, p] : extra_)
    if (code == cp) return &p;
  if (cp != '?' && cp != 0xFFFD) return Find(0xFFFD);
  return nullptr;
}

float FontAtlas::Advance(std::uint32_t cp) const {
  const Packed* p = Find(cp);
  return p ? p->xadvance : 0;
}

bool FontAtlas::Quad(std::uint32_t cp, float& x, float baseline, GlyphQuad& out) const {
  const Packed* p = Find(cp);
  if (!p) return false;
  const float inv = 1.0f / static_cast<float>(side);
  // stb_truetype's offsets grow downwards, so they are subtracted: baseline 100 with offsets -12
  // and 3 gives a glyph from y 97 to 112. The bottom edge takes the box's lower row, y1.
  out = {x + p->xoff, baseline - p->yoff2, x + p->xoff2, baseline - p->yoff,
         p->x0 * inv, p->y1 * inv,         p->x1 * inv,  p->y0 * inv};
  x += p->xadvance;
  return p->x1 > p->x0 && p->y1 > p->y0;
}

// A missing file is stored as empty bytes, so the result is never null and the disk is not tried
// again.
const std::vector<std::uint8_t>* Fonts::File(const std::string& path) {
  auto it = files_.find(path);
  if (it != files_.end()) return it->second.get();
  auto bytes = std::make_unique<std::vector<std::uint8_t>>();
  std::ifstream in(path, std::ios::binary);
  if (in) bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return files_.emplace(path, std::move(bytes)).first->second.get();
}

FontAtlas* Fonts::Get(const std::string& file, int pixelSize) {
  // Clamped before the lookup, so sizes 160 and 200 share one atlas.
  pixelSize = std::clamp(pixelSize, 4, 160);
  for (const std::string* name : {&file, static_cast<const std::string*>(&fallback_)}) {
    const std::string& path = *name;
    if (path.empty()) continue;
    auto it = atlases_.find(std::pair<std::string_view, int>(path, pixelSize));
    if (it != atlases_.end()) {
      if (it->second) return it->second.get();
      continue;  // this file failed before
    }
    auto atlas = std::make_unique<FontAtlas>();
    const auto* bytes = File(path);
    if (!bytes || !atlas->Build(*bytes, pixelSize)) atlas.reset();
    FontAtlas* result = atlas.get();
    // A failed build is stored as null, so later calls skip straight to the fallback instead of
    // building again.
    atlases_.emplace(std::make_pair(path, pixelSize), std::move(atlas));
    if (result) return result;
  }
  return nullptr;
}

std::vector<FontAtlas*> Fonts::All() {
  std::vector<FontAtlas*> out;
  for (auto& [key, atlas] : atlases_)
    if (atlas) out.push_back(atlas.get());
  return out;
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: five, four or three. E2 82 AC starts as 2,
    // becomes 0x82, then 0x20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (d & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a good character right after it survives: C3 41 reads as
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace backends::gles
