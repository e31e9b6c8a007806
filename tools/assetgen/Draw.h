#pragma once
// Drawing helpers shared by the picture makers.
#include <cstdint>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Catalogue.h"

namespace assetgen {

// Tiling noise over a square picture of `size` pixels, `cells` lattice cells across (0..1).
float TileNoise(float x, float y, float size, int cells, int octaves, std::uint32_t seed);

// A top-to-bottom gradient between two rows.
Pattern Vertical(Rgba top, Rgba bottom, float y0, float y1);

// An icon part: a soft drop shadow, a dark outline and the fill.
void Icon(Canvas& canvas, const Shape& s, Rgba fill, float outline = 3);
void Icon(Canvas& canvas, const Shape& s, const Pattern& fill, float outline = 3);

// A shape filled with a gradient from lighter at the top to the colour at the bottom.
Pattern Glossy(Rgba colour, float top, float bottom);

// A bus seen from the front, for the signs and logos; (cx, cy) is its middle, s its half width.
void BusFront(Canvas& c, float cx, float cy, float s, Rgba body, Rgba glass);

// The colour of the dark outlines.
Rgba Ink();

// The picture families.
void AddVehiclePictures(Catalogue& catalogue);  // skins, seats, tyres, rims, logos, designs
void AddPeoplePictures(Catalogue& catalogue);   // company logos, avatars
void AddUiPictures(Catalogue& catalogue);       // widgets, icons, controls, toggles
void AddSignPictures(Catalogue& catalogue);     // road signs
void AddWorldPictures(Catalogue& catalogue);    // world textures, effects
void AddMenuPictures(Catalogue& catalogue);     // slides, mode, level and parking pictures

}  // namespace assetgen
