// The template part of Text.h.
#pragma once

namespace backends::gles {

template <class Emit>
engine::Vec2 LayoutText(const FontAtlas& font, std::string_view text, const engine::Rect& rect,
                        engine::TextAlignment alignment, Emit&& emit) {
  const std::vector<std::uint32_t> cps = DecodeUtf8(text);
  // Lines as [begin, end) ranges of code points, wrapped greedily at spaces.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t begin = 0;
  while (begin <= cps.size()) {
    float width = 0;
    std::size_t end = begin, lastSpace = std::string::npos;
    while (end < cps.size() && cps[end] != '\n') {
      const float w = font.Advance(cps[end]);
      if (cps[end] == ' ') lastSpace = end;
      if (width + w > rect.width + 0.5f && end > begin && rect.width > 0) break;
      width += w;
      ++end;
    }
    if (end < cps.size() && cps[end] != '\n' && lastSpace != std::string::npos && lastSpace > begin) {
      lines.push_back({begin, lastSpace});
      begin = lastSpace + 1;
    } else {
      lines.push_back({begin, end});
      begin = end < cps.size() && cps[end] == '\n' ? end + 1 : end;
      if (end >= cps.size()) break;
    }
  }
  if (lines.empty()) lines.push_back({0, 0});

  const int a = static_cast<int>(alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  const float lineHeight = font.LineHeight();
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
  if (row == 2) top = rect.y + blockHeight;

  engine::Vec2 pen{rect.x, top - font.ascent};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float width = 0;
    for (std::size_t i = lines[l].first; i < lines[l].second; ++i) width += font.Advance(cps[i]);
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - width;
    const float baseline = top - font.ascent - lineHeight * static_cast<float>(l);
    for (std::size_t i = lines[l].first; i < lines[l].second; ++i) {
      GlyphQuad q;
      if (font.Quad(cps[i], x, baseline, q)) emit(q);
    }
    pen = {x, baseline};
  }
  return pen;
}

}  // namespace backends::gles
