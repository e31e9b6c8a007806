/*
 * Builds gradients, icon layers and a small bus drawing out of Canvas fills, and runs the picture
 * families in turn to fill the catalogue. The layered helpers depend on paint order, since each
 * fill covers the one before.
 */
#include "tools/assetgen/Draw.h"

#include "tools/assetgen/Random.h"

namespace assetgen {

float TileNoise(float x, float y, float size, int cells, int octaves, std::uint32_t seed) {
  const float k = static_cast<float>(cells) / size;
  return Fractal(x * k, y * k, cells, octaves, seed);
}

Pattern Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](float, float y) {
    // Equal or reversed rows would break the division, so the whole area then takes the top
    // colour.
    const float t = y1 > y0 ? (y - y0) / (y1 - y0) : 0;
    return Mix(top, bottom, t < 0 ? 0 : (t > 1 ? 1 : t));
  };
}

Pattern Glossy(Rgba colour, float top, float bottom) { return Vertical(Shade(colour, 1.35f), colour, top, bottom); }

Rgba Ink() { return Hex(0x1d2430); }

void Icon(Canvas& canvas, const Shape& s, const Pattern& fill, float outline) {
  // The shadow is grown by the outline too, so it matches the full silhouette, and goes first so
  // that the other layers hide all but its offset rim.
  canvas.Fill(shape::Move(shape::Grow(s, outline), 1.5f, 2.5f), Hex(0x000000, 0.3f));
  if (outline > 0) canvas.Fill(shape::Grow(s, outline), Ink());
  canvas.Fill(s, fill);
}

void Icon(Canvas& canvas, const Shape& s, Rgba fill, float outline) {
  Icon(
      canvas, s, [fill](float, float) { return fill; }, outline);
}

void BusFront(Canvas& c, float cx, float cy, float s, Rgba body, Rgba glass) {
  c.Fill(shape::Box(cx, cy, s, s * 1.1f, s * 0.25f), body);
  // Follows the body so it shows on top; every size is a multiple of s.
  c.Fill(shape::Box(cx, cy - s * 0.35f, s * 0.8f, s * 0.45f, s * 0.1f), glass);
  c.Fill(shape::Box(cx, cy + s * 1.15f, s * 0.9f, s * 0.12f, s * 0.05f), body);
  for (float side : {-1.0f, 1.0f}) {
    c.Fill(shape::Circle(cx + side * s * 0.6f, cy + s * 0.55f, s * 0.14f), glass);
    c.Fill(shape::Box(cx + side * s * 0.7f, cy + s * 1.35f, s * 0.18f, s * 0.16f, s * 0.05f), body);
  }
}

void AddPictures(Catalogue& catalogue) {
  AddVehiclePictures(catalogue);
  AddPeoplePictures(catalogue);
  AddUiPictures(catalogue);
  AddSignPictures(catalogue);
  AddWorldPictures(catalogue);
  AddMenuPictures(catalogue);
}

}  // namespace assetgen
