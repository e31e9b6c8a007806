// Labels' text is laid out in its rectangle the way the label asks: wrapped at spaces, aligned.
#include "backends/gles/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

using backends::gles::Fonts;
using backends::gles::GlyphQuad;
using engine::TextAlignment;

struct Laid {
  std::vector<GlyphQuad> glyphs;
  engine::Vec2 end;
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

Laid Lay(backends::gles::FontAtlas& font, std::string_view text, engine::Rect rect, TextAlignment a) {
  Laid l;
  l.end = backends::gles::LayoutText(font, text, rect, a, [&](const GlyphQuad& q) {
    l.glyphs.push_back(q);
    l.left = std::min(l.left, q.x0), l.right = std::max(l.right, q.x1);
    l.bottom = std::min(l.bottom, q.y0), l.top = std::max(l.top, q.y1);
  });
  return l;
}

class TextLayout : public ::testing::Test {
protected:
  void SetUp() override {
    const char* source = std::getenv("BUSLINE_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "BUSLINE_SOURCE_DIR is not set (CTest sets it)";
    file_ = std::string(source) + "/content/fonts/BuslineSans.ttf";
    font_ = fonts_.Get(file_, 20);
    ASSERT_NE(font_, nullptr) << file_;
  }
  std::string file_;
  Fonts fonts_;
  backends::gles::FontAtlas* font_ = nullptr;
};

TEST_F(TextLayout, AlignsWithinTheRectangle) {
  const engine::Rect r{100, 100, 400, 200};
  struct Case {
    TextAlignment a;
    float wantCentreX, wantCentreY;  // -1: at the left or bottom edge, 1: at the right or top edge
  };
  for (const Case& c : {Case{TextAlignment::UpperLeft, -1, 1}, Case{TextAlignment::MiddleCenter, 0, 0},
                        Case{TextAlignment::LowerRight, 1, -1}}) {
    SCOPED_TRACE(static_cast<int>(c.a));
    const Laid l = Lay(*font_, "Busline", r, c.a);
    ASSERT_EQ(l.glyphs.size(), 7u);
    EXPECT_GE(l.left, r.x - 2);
    EXPECT_LE(l.right, r.x + r.width + 2);
    EXPECT_GE(l.bottom, r.y - 2);
    EXPECT_LE(l.top, r.y + r.height + 2);
    const float cx = (l.left + l.right) / 2, cy = (l.bottom + l.top) / 2;
    if (c.wantCentreX < 0) {
      EXPECT_LT(l.left - r.x, 4);
    }
    if (c.wantCentreX == 0) {
      EXPECT_NEAR(cx, r.x + r.width / 2, 3);
    }
    if (c.wantCentreX > 0) {
      EXPECT_LT(r.x + r.width - l.right, 4);
    }
    if (c.wantCentreY > 0) {
      EXPECT_LT(r.y + r.height - l.top, 8);
    }
    if (c.wantCentreY == 0) {
      EXPECT_NEAR(cy, r.y + r.height / 2, 6);
    }
    if (c.wantCentreY < 0) {
      EXPECT_LT(l.bottom - r.y, 8);
    }
  }
}

TEST_F(TextLayout, WrapsAtSpacesAndBreaksLines) {
  const float word = font_->Advance('W') * 4;
  // Two words that do not fit on one line side by side go on two lines, the second below.
  const Laid wrapped = Lay(*font_, "WWWW WWWW", {0, 0, word * 1.5f, 200}, TextAlignment::UpperLeft);
  ASSERT_EQ(wrapped.glyphs.size(), 8u);
  EXPECT_NEAR(wrapped.glyphs[4].x0, wrapped.glyphs[0].x0, 1) << "the second word starts the second line";
  EXPECT_NEAR(wrapped.glyphs[0].y0 - wrapped.glyphs[4].y0, font_->LineHeight(), 1);
  // With room, they share the line; an explicit break always starts a new one.
  EXPECT_FLOAT_EQ(Lay(*font_, "WWWW WWWW", {0, 0, word * 3, 200}, TextAlignment::UpperLeft).glyphs[4].y0,
                  wrapped.glyphs[0].y0);
  const Laid broken = Lay(*font_, "W\nW", {0, 0, word * 3, 200}, TextAlignment::UpperLeft);
  EXPECT_NEAR(broken.glyphs[0].y0 - broken.glyphs[1].y0, font_->LineHeight(), 1);
  // A caret after an empty text sits where the text would start.
  EXPECT_NEAR(Lay(*font_, "", {50, 0, 100, 40}, TextAlignment::MiddleLeft).end.x, 50, 0.01);
  // Each byte of broken UTF-8 draws as a replacement glyph; nothing is skipped or overrun.
  EXPECT_EQ(Lay(*font_,
                "a\xff\xfe"
                "b\xe2\x82",
                {0, 0, 500, 50}, TextAlignment::UpperLeft)
                .glyphs.size(),
            6u);
}

}  // namespace

// Every size the interface asks for gets an atlas with its glyphs: a 24 px font once ran out of
// room in its atlas and drew no text at all.
TEST_F(TextLayout, EverySizeFitsItsGlyphs) {
  for (int size = 6; size <= 120; ++size) {
    backends::gles::FontAtlas* font = fonts_.Get(file_, size);
    ASSERT_NE(font, nullptr) << size << " px";
    const Laid l = Lay(*font, "Ag", {0, 0, 400, 200}, TextAlignment::MiddleLeft);
    ASSERT_EQ(l.glyphs.size(), 2u) << size << " px";
    EXPECT_GT(l.right - l.left, 0.5f * static_cast<float>(size)) << size << " px";
  }
}

// The game's font is cut down to what labels can show; every one of those characters must still
// have its own glyph (a missing one draws as an empty box). A label without a font, or with one
// that does not load, borrows the fallback.
TEST_F(TextLayout, TheGameFontHasEveryCharacterLabelsShow) {
  std::ifstream in(file_, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), 0));
  std::vector<int> wanted;
  for (int c = 0x21; c <= 0x7E; ++c) wanted.push_back(c);  // typed names and numbers
  for (int c = 0xA1; c <= 0xFF; ++c) wanted.push_back(c);  // accented letters a phone keyboard types
  for (int c : {0x2013, 0x2014, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2192, 0x2605, 0xFFFD})
    wanted.push_back(c);
  for (int c : wanted) EXPECT_NE(stbtt_FindGlyphIndex(&info, c), 0) << "U+" << std::hex << c;

  EXPECT_EQ(fonts_.Get("", 20), nullptr) << "no fallback yet";
  fonts_.SetFallback(file_);
  EXPECT_EQ(fonts_.Get("", 20), font_);
  EXPECT_EQ(fonts_.Get("/no/such/font.ttf", 20), font_);
}

// A damaged font file falls back to the game's font instead of reaching the rasteriser.
TEST_F(TextLayout, ADamagedFontFallsBackToTheGameFont) {
  std::ifstream in(file_, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  bytes.resize(1000);
  backends::gles::FontAtlas atlas;
  EXPECT_FALSE(atlas.Build(bytes, 20));
  const std::string damaged = testing::TempDir() + "/damaged.ttf";
  std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1000);
  fonts_.SetFallback(file_);
  backends::gles::FontAtlas* font = fonts_.Get(damaged, 20);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, font_);
}
