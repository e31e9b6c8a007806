#pragma once
// A TrueType file checked before any rasteriser reads it: every table the glyphs are drawn
// from, every offset and count in them, against the file's size.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// True when the file is a TrueType font (glyf outlines) whose tables and glyphs all lie
// within the file and whose composite glyphs end; otherwise false with the reason.
bool CheckTrueType(std::span<const std::uint8_t> file, std::string& why);

}  // namespace engine
