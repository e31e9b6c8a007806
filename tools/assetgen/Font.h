#pragma once
// A tiny 5x7 block font of our own for the numbers and short words on the pictures.
#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Draws the text (digits, capital letters, space and a few signs) with each font cell `cell`
// pixels wide, centred on (cx, cy). Unknown characters are drawn as spaces.
void DrawText(Canvas& canvas, std::string_view text, float cx, float cy, float cell, Rgba colour);
// The same, with an outline of the given width around every letter.
void DrawOutlinedText(Canvas& canvas, std::string_view text, float cx, float cy, float cell, Rgba colour, Rgba outline,
                      float outlineWidth);
// The text's shape, for filling with a pattern.
Shape TextShape(std::string_view text, float cx, float cy, float cell);

}  // namespace assetgen
