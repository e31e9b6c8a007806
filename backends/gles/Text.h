#pragma once
// Labels' glyphs: a TrueType file rasterised with stb_truetype into one atlas per pixel size.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace backends::gles {

// One glyph placed on the screen (pixels, y up) with its atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float s0, t0, s1, t1;
};

// A face at one pixel size: an 8-bit coverage atlas and the glyph metrics.
class FontAtlas {
public:
  static constexpr int kFirst = 32, kLatinCount = 224;  // U+0020..U+00FF

  // False when the bytes are not a usable font.
  bool Build(const std::vector<std::uint8_t>& file, int pixelSize);

  int pixelSize = 0;
  int side = 0;                        // the atlas is side x side
  std::vector<std::uint8_t> coverage;  // side * side bytes, rows top to bottom
  float ascent = 0, descent = 0, lineGap = 0;
  unsigned texture = 0;  // the renderer's GL name for the atlas, 0 before upload

  float LineHeight() const { return ascent - descent + lineGap; }
  float Advance(std::uint32_t codePoint) const;
  // The glyph at pen position (x, baseline), y up; false for a blank one. Moves x on.
  bool Quad(std::uint32_t codePoint, float& x, float baseline, GlyphQuad& out) const;

private:
  struct Packed {
    std::uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  const Packed* Find(std::uint32_t codePoint) const;
  std::vector<Packed> latin_;
  std::vector<std::pair<std::uint32_t, Packed>> extra_;  // a few symbols beyond Latin-1
};

// The files and atlases of the run, made on first use and kept.
class Fonts {
public:
  // The atlas for a file at a pixel size (clamped to 4..160), or null when no font loads. An
  // empty, missing or unreadable file gets the fallback's atlas instead.
  FontAtlas* Get(const std::string& file, int pixelSize);
  void SetFallback(std::string_view file) {
    if (fallback_ != file) fallback_ = file;  // set every frame: no copy when it stays
  }
  std::vector<FontAtlas*> All();

private:
  const std::vector<std::uint8_t>* File(const std::string& path);
  std::map<std::string, std::unique_ptr<std::vector<std::uint8_t>>> files_;
  // Found by the file's path as it stands, so that drawing a label copies no string.
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::string_view, int>(a.first, a.second) < std::pair<std::string_view, int>(b.first, b.second);
    }
  };
  std::map<std::pair<std::string, int>, std::unique_ptr<FontAtlas>, KeyLess> atlases_;
  std::string fallback_;
};

// Decodes UTF-8; a broken sequence reads as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

// Lays a label's text out in its rectangle: lines broken at '\n' and wrapped at spaces to the
// rectangle's width, aligned as the label asks. Calls `emit` for each visible glyph and returns
// the pen position after the last character (where a caret goes).
template <class Emit>
engine::Vec2 LayoutText(const FontAtlas& font, std::string_view text, const engine::Rect& rect,
                        engine::TextAlignment alignment, Emit&& emit);

}  // namespace backends::gles

#include "backends/gles/TextLayout.inl"
