/*
 * Turns a string into one distance shape made of small boxes, one for each lit cell of a 5x7
 * letter grid. TextShape looks up each character, places its boxes around the given centre and
 * joins them behind a bounding box that spares distant pixels the full search. The two drawing
 * functions build that shape and fill it, so text is antialiased and can be grown like other
 * shapes.
 */
#include "tools/assetgen/Font.h"

#include <array>
#include <vector>

namespace assetgen {

namespace {

// One character's picture, rows from top to bottom, with '#' for a lit cell. TextShape reads seven
// rows of five characters without checking lengths, so a new entry must supply them all.
struct Glyph {
  char c;
  std::array<const char*, 7> rows;
};

// clang-format off
constexpr Glyph kGlyphs[] = {
  {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
  {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
  {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
  {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
  {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
  {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
  {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
  {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
  {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
  {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
  {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
  {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
  {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
  {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
  {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
  {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
  {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
  {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
  {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
  {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
  {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
  {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
  {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
  {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
  {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
  {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
  {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
  {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
  {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
  {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
  {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
  {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
  {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
  {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
  {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
  {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
  {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
  {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
};
// clang-format on

const Glyph* Find(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  // A space ends up here as well, since it has no entry, and so do lowercase letters.
  return nullptr;
}

}  // namespace

Shape TextShape(std::string_view text, float cx, float cy, float cell) {
  // Each lit cell is a box a little larger than the cell, so neighbours join without seams.
  const float advance = 6 * cell;
  // Each character takes five cells and a gap of one; the last gap is dropped to keep the text
  // centred. Three characters are 17 cells wide, or 68 pixels at cell 4.
  const float width = static_cast<float>(text.size()) * advance - cell;
  // 3.5 cells is half the seven rows, so cy runs through the middle row.
  const float left = cx - width / 2, top = cy - 3.5f * cell;
  std::vector<Shape> cells;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = Find(text[i]);
    // Skipping draws nothing but i still counts, so an unknown character leaves a blank of full
    // width.
    if (!g) continue;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (g->rows[static_cast<std::size_t>(row)][col] != '#') continue;
        const float x = left + static_cast<float>(i) * advance + (static_cast<float>(col) + 0.5f) * cell;
        const float y = top + (static_cast<float>(row) + 0.5f) * cell;
        // The extra 0.75 makes neighbours overlap by 1.5 pixels. Boxes that merely touched would
        // both have distance 0 on the shared line, where a pixel gets only half coverage.
        cells.push_back(shape::Box(x, y, cell * 0.5f + 0.75f, cell * 0.5f + 0.75f));
      }
    }
  }
  // The bounds reach one cell past the text on each side, so the letters' antialiased edges are
  // still measured by their own boxes. Empty text has no boxes, and its union reports a huge
  // distance.
  const float half = width / 2 + cell, halfHeight = 3.5f * cell + cell;
  // Outside the text's box the distance is that of the box, which keeps far pixels cheap.
  Shape all = shape::Union(std::move(cells));
  Shape bounds = shape::Box(cx, cy, half, halfHeight);
  return [all, bounds, cell](float x, float y) {
    const float b = bounds(x, y);
    // Adding the cell accounts for the margin between bounds and letters and keeps the value clear
    // of the edge ramp. Growing the shape by more than about a cell would reach this branch and
    // show the rectangle instead of the letters' outline.
    return b > 0 ? b + cell : all(x, y);
  };
}

void DrawText(Canvas& canvas, std::string_view text, float cx, float cy, float cell, Rgba colour) {
  canvas.Fill(TextShape(text, cx, cy, cell), colour);
}

void DrawOutlinedText(Canvas& canvas, std::string_view text, float cx, float cy, float cell, Rgba colour, Rgba outline,
                      float outlineWidth) {
  // Built once and used for both fills. The grown copy goes down first as a solid, and the letters
  // then cover its middle, leaving only the rim.
  const Shape s = TextShape(text, cx, cy, cell);
  canvas.Fill(shape::Grow(s, outlineWidth), outline);
  canvas.Fill(s, colour);
}

}  // namespace assetgen
