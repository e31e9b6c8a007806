// A font is checked before the rasteriser sees it: DejaVu Sans passes, and damage of each kind
// the rasteriser would trust (cut short, offsets beyond the file, cycles) is refused.
#include "engine/ui/TrueType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFont() {
  std::ifstream in(kDejaVu, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<std::uint16_t>(v));
}
// The directory record of a table, and where the table starts.
std::size_t Record(const Bytes& b, const char* tag) {
  const std::size_t count = std::size_t{b[4]} << 8 | b[5];
  for (std::size_t i = 0; i < count; ++i)
    if (std::memcmp(b.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
std::size_t TableAt(const Bytes& b, const char* tag) { return U32(b, Record(b, tag) + 8); }

TEST(TrueType, ARealFontPassesAndEachKindOfDamageIsRefused) {
  const Bytes font = ReadFont();
  if (font.empty()) GTEST_SKIP() << kDejaVu << " is not installed (fonts-dejavu-core)";
  std::string why;
  ASSERT_TRUE(engine::CheckTrueType(font, why)) << why;

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"the first 1000 bytes", [](Bytes& b) { b.resize(1000); }, "beyond the end of the file"},
      {"cut in the glyphs", [](Bytes& b) { b.resize(b.size() / 2); }, "beyond the end of the file"},
      {"eleven bytes", [](Bytes& b) { b.resize(11); }, "too short"},
      {"a table directory of 65535 tables", [](Bytes& b) { Put16(b, 4, 0xffff); }, "directory runs past"},
      {"a table's length beyond the file", [](Bytes& b) { Put32(b, Record(b, "hmtx") + 12, 0x7fffffff); },
       "beyond the end of the file"},
      {"no glyf table", [](Bytes& b) { std::memcpy(b.data() + Record(b, "glyf"), "xxxx", 4); }, "\"glyf\" is missing"},
      {"an unknown glyph index format", [](Bytes& b) { Put16(b, TableAt(b, "head") + 50, 2); }, "unknown glyph index"},
      {"more glyphs than loca holds", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xffff); },
       "shorter than its glyph count needs"},
      {"more metrics than hmtx holds", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0xffff); },
       "hmtx table is shorter"},
      {"a glyph beyond glyf",
       [](Bytes& b) {
         const bool wide = (std::size_t{b[TableAt(b, "head") + 50]} << 8 | b[TableAt(b, "head") + 51]) == 1;
         const std::size_t loca = TableAt(b, "loca");
         if (wide)
           Put32(b, loca + 4 * 40, 0x7ffffff0);
         else
           Put16(b, loca + 2 * 40, 0xfff0);
       },
       "lies outside the glyf table"},
      {"an encoding beyond cmap",
       [](Bytes& b) {
         const std::size_t cmap = TableAt(b, "cmap");
         const std::size_t count = std::size_t{b[cmap + 2]} << 8 | b[cmap + 3];
         Put32(b, cmap + 4 + 8 * (count - 1) + 4, 0x7ffffff0);
       },
       "outside the cmap table"},
      {"PostScript outlines", [](Bytes& b) { std::memcpy(b.data(), "OTTO", 4); }, "not supported"},
  };
  for (const Case& c : cases) {
    Bytes damaged = font;
    c.damage(damaged);
    why.clear();
    EXPECT_FALSE(engine::CheckTrueType(damaged, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// Faults the fuzzer found past the table checks: the encoding's glyphs must be the font's (the
// rasteriser reads their metrics unchecked), no contour may be a lone point off the outline, and
// composite parts must stay within 16-bit coordinates.
TEST(TrueType, WhatTheRasteriserReadsUncheckedIsRefusedInATinyFont) {
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tests/fuzz/seeds/tiny.ttf", std::ios::binary);
  Bytes font(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(font.empty());
  std::string why;
  ASSERT_TRUE(engine::CheckTrueType(font, why)) << why;
  const std::size_t encoding = TableAt(font, "cmap") + 12;
  Bytes far = font;
  Put16(far, encoding + 24, static_cast<std::uint16_t>(4 - 65));  // 'A' to glyph 4 of 0..3
  EXPECT_FALSE(engine::CheckTrueType(far, why));
  EXPECT_NE(why.find("names glyphs the font does not have"), std::string::npos) << why;

  // The triangle (glyph 2) cut to one point off the outline: the rasteriser would look past it.
  Bytes lonely = font;
  const std::size_t loca = TableAt(font, "loca"),
                    glyph = TableAt(font, "glyf") + 2 * (std::size_t{font[loca + 4]} << 8 | font[loca + 5]);
  Put16(lonely, glyph + 10, 0);                                              // the contour ends at point 0
  lonely[glyph + 14] = static_cast<std::uint8_t>(lonely[glyph + 14] & ~1u);  // off the outline
  EXPECT_FALSE(engine::CheckTrueType(lonely, why));
  EXPECT_NE(why.find("one point off the outline"), std::string::npos) << why;

  // The composite (glyph 3) moving its triangle past the 16-bit coordinates the rasteriser keeps.
  Bytes moved = font;
  const std::size_t composite = TableAt(font, "glyf") + 2 * (std::size_t{font[loca + 6]} << 8 | font[loca + 7]);
  Put16(moved, composite + 22, 32700);
  EXPECT_FALSE(engine::CheckTrueType(moved, why));
  EXPECT_NE(why.find("moved beyond the coordinates"), std::string::npos) << why;
}

// A composite glyph made of itself would send the rasteriser round for ever.
TEST(TrueType, ACompositeGlyphThatContainsItselfIsRefused) {
  Bytes font = ReadFont();
  if (font.empty()) GTEST_SKIP() << kDejaVu << " is not installed (fonts-dejavu-core)";
  const std::size_t head = TableAt(font, "head"), loca = TableAt(font, "loca"), glyf = TableAt(font, "glyf");
  const bool wide = font[head + 51] == 1;
  // The first glyph with at least 16 bytes becomes a composite of itself.
  for (std::size_t g = 1; g < 1000; ++g) {
    const std::size_t begin = wide ? U32(font, loca + 4 * g)
                                   : std::size_t{font[loca + 2 * g]} << 9 | std::size_t{font[loca + 2 * g + 1]} << 1;
    const std::size_t end = wide ? U32(font, loca + 4 * g + 4)
                                 : std::size_t{font[loca + 2 * g + 2]} << 9 | std::size_t{font[loca + 2 * g + 3]} << 1;
    if (end - begin < 16) continue;
    const std::size_t at = glyf + begin;
    Put16(font, at, 0xffff);       // contours: -1, a composite
    Put16(font, at + 10, 0x0002);  // placed by x/y bytes, no more parts
    Put16(font, at + 12, static_cast<std::uint16_t>(g));
    std::string why;
    EXPECT_FALSE(engine::CheckTrueType(font, why));
    EXPECT_NE(why.find("include itself"), std::string::npos) << why;
    return;
  }
  FAIL() << "no glyph of 16 bytes";
}

}  // namespace
