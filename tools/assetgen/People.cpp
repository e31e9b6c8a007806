// The company profile's pictures: company logos and owner avatars.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Font.h"

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Coordinates are pixels on a 128 by 128 canvas with its middle at (64, 64) and y growing
// downwards. Within a case, later shapes cover earlier ones, so the backing shape has to come
// first and the emblem after it.
Canvas CompanyLogo(int i) {
  Canvas c(128, 128);
  const Rgba white = Hex(0xffffff);
  switch (i) {
    case 0:  // a bus front in a disc
      Icon(c, shape::Circle(64, 64, 58), Glossy(Hex(0x1565c0), 6, 122), 3);
      BusFront(c, 64, 58, 28, white, Hex(0x1565c0));
      break;
    case 1:  // initials on a hexagon
      Icon(c, shape::RegularPolygon(64, 64, 60, 6), Glossy(Hex(0x2e7d32), 6, 122), 3);
      DrawText(c, "GL", 64, 64, 7, white);
      break;
    case 2: {  // a road running to the horizon
      Icon(c, shape::Box(64, 64, 56, 56, 16), Glossy(Hex(0xc62828), 8, 120), 3);
      c.Fill(shape::Polygon({50, 28, 78, 28, 110, 110, 18, 110}), Hex(0x37474f));
      for (int d = 0; d < 4; ++d) {
        // The dashes widen, lengthen and spread with the road as it nears: d = 0 gives one at y 34
        // with half-width 1.2 and half-height 4, d = 3 one at y 94 with 3.6 and 8.5, ending at
        // 102.5, above the road's lower edge at 110.
        const float y = 34 + 20 * static_cast<float>(d), w = 1.2f + 0.8f * static_cast<float>(d);
        c.Fill(shape::Box(64, y, w, 4 + static_cast<float>(d) * 1.5f), white);
      }
      c.Fill(shape::Circle(94, 30, 10), Hex(0xffd54f));
      break;
    }
    case 3:  // a letter on a diamond
      Icon(c, shape::RegularPolygon(64, 64, 60, 4), Glossy(Hex(0xef6c00), 6, 122), 3);
      DrawText(c, "C", 64, 64, 9, white);
      break;
    case 4:  // mountains in a disc
      Icon(c, shape::Circle(64, 64, 58), Glossy(Hex(0x6a1b9a), 6, 122), 3);
      // The range's foot spans the whole canvas at y 110, wider than the disc is there, so it is
      // cut to the same circle as the backing.
      c.Fill(shape::Intersect(shape::Circle(64, 64, 58), shape::Polygon({0, 110, 44, 44, 66, 74, 86, 52, 128, 110})),
             Hex(0xe1bee7));
      // The snow follows the peak's slopes: at y 59 the left slope has reached x = 44 - 44 * 15 /
      // 66 = 34, the cap's own corner.
      c.Fill(shape::Polygon({44, 44, 54, 59, 34, 59}), white);
      c.Fill(shape::Circle(84, 34, 8), Hex(0xffd54f));
      break;
    case 5: {  // a star on a shield
      const Shape shield = shape::Polygon({16, 10, 112, 10, 112, 58, 64, 122, 16, 58});
      Icon(c, shield, Glossy(Hex(0x00897b), 10, 120), 3);
      Icon(c, shape::Star(64, 58, 32, 13, 5), Hex(0xfff176), 2);
      break;
    }
    case 6: {  // a steering wheel
      Icon(c, shape::Circle(64, 64, 58), Glossy(Hex(0xfbc02d), 6, 122), 3);
      const Rgba dark = Hex(0x3e2723);
      c.Fill(shape::Ring(64, 64, 38, 9), dark);
      c.Fill(shape::Circle(64, 64, 10), dark);
      // With y downwards, kPi / 2 points the first spoke straight down to (64, 100); the other two
      // rise to the left and right, ending near y 46.
      for (float a : {kPi / 2, kPi * 7 / 6, kPi * 11 / 6})
        c.Fill(shape::Segment(64, 64, 64 + 36 * std::cos(a), 64 + 36 * std::sin(a), 4.5f), dark);
      break;
    }
    // Takes 7 and every other number without a case.
    default:  // a word on a dark plate
      Icon(c, shape::Box(64, 64, 58, 40, 10), Glossy(Hex(0x263238), 24, 104), 3);
      c.Fill(shape::Box(64, 88, 44, 3), Hex(0x4fc3f7));
      DrawText(c, "CITY", 64, 58, 4.5f, white);
      break;
  }
  return c;
}

// Colours are 0xRRGGBB, turned into paint by Hex in Avatar.
struct Face {
  std::uint32_t background, skin, hair, shirt;
  int hairStyle;  // 0 short, 1 long, 2 bald, 3 bun, 4 curly, 5 cap
  bool glasses, beard;
};

// Painted from back to front, so the order of the fills decides what hides what.
Canvas Avatar(int i) {
  static const Face kFaces[] = {
      {0x90caf9, 0xf1c27d, 0x4e342e, 0x1565c0, 0, false, false},
      {0xf8bbd0, 0xffdbac, 0xd4a017, 0xad1457, 1, false, false},
      {0xc5e1a5, 0x8d5524, 0x1b1b1b, 0x2e7d32, 4, false, false},
      {0xffe082, 0xe0ac69, 0x212121, 0x37474f, 2, true, true},
      {0xb39ddb, 0xc68642, 0x3e2723, 0x6a1b9a, 3, false, false},
      {0x80deea, 0xffdbac, 0xbf360c, 0x00838f, 0, true, false},
      {0xffab91, 0x5c3a21, 0x111111, 0xef6c00, 5, false, true},
      {0xcfd8dc, 0xf1c27d, 0x9e9e9e, 0x455a64, 0, true, false},
  };
  // The index is not checked: it must be 0 to 7, a row of the table, which the loop in
  // AddPeoplePictures has to match.
  const Face& f = kFaces[i];
  Canvas c(128, 128, Hex(f.background));
  c.Paint(Vertical(Hex(0xffffff, 0.25f), Hex(0x000000, 0.1f), 0, 128));
  const Rgba skin = Hex(f.skin), hair = Hex(f.hair), ink = Hex(0x2b1d16);
  // Behind the head: long hair and the shirt.
  if (f.hairStyle == 1) c.Fill(shape::Box(64, 70, 36, 40, 30), hair);
  // The box runs from y 102 to 162, past the canvas, so only its rounded shoulders show.
  c.Fill(shape::Box(64, 132, 46, 30, 24), Glossy(Hex(f.shirt), 104, 128));
  c.Fill(shape::Box(64, 96, 10, 12, 4), Shade(skin, 0.88f));
  // Head and ears.
  c.Fill(shape::Circle(33, 64, 7), Shade(skin, 0.95f));
  c.Fill(shape::Circle(95, 64, 7), Shade(skin, 0.95f));
  // Covers the ears' inner halves and the top of the neck, so it must follow both.
  c.Fill(shape::Box(64, 60, 30, 34, 28), skin);
  // Hair on top.
  const Shape top = shape::Intersect(shape::Box(64, 60, 32, 36, 29), shape::Box(64, 30, 40, 14));
  // `top` is the hair cap from y 24 to 44, two pixels wider than the head on each side. Styles 2,
  // 4 and 5 do without it.
  switch (f.hairStyle) {
    case 0: c.Fill(shape::Union(top, shape::Box(40, 40, 8, 10, 6)), hair); break;
    case 1: c.Fill(shape::Union(top, shape::Box(86, 38, 10, 8, 6)), hair); break;
    case 2:
      c.Fill(shape::Box(35, 54, 5, 10, 4), hair);
      c.Fill(shape::Box(93, 54, 5, 10, 4), hair);
      break;
    case 3:
      c.Fill(shape::Circle(64, 20, 13), hair);
      c.Fill(top, hair);
      break;
    case 4:
      for (int k = 0; k < 9; ++k) {
        // Dividing by 8 puts the nine curls on both ends of the arc: k = 0 at (34, 50), k = 4 at
        // (64, 24), k = 8 at (94, 50).
        const float a = kPi + kPi * static_cast<float>(k) / 8;
        c.Fill(shape::Circle(64 + 30 * std::cos(a), 50 + 26 * std::sin(a), 12), hair);
      }
      break;
    default:  // a cap with a peak
      c.Fill(shape::Intersect(shape::Circle(64, 46, 33), shape::Box(64, 26, 40, 20)), hair);
      c.Fill(shape::Box(78, 40, 26, 5, 4), Shade(hair, 1.3f));
      break;
  }
  // Eyes, brows, nose, smile.
  for (float side : {-1.0f, 1.0f}) {
    const float x = 64 + side * 13;
    c.Fill(shape::Circle(x, 60, 6), Hex(0xffffff));
    // Shifted right in both eyes, not mirrored, so that they look the same way.
    c.Fill(shape::Circle(x + 1, 61, 3.2f), ink);
    c.Fill(shape::Circle(x + 2, 59.5f, 1), Hex(0xffffff));
    c.Fill(shape::Segment(x - 6, 49 - side * 0.5f, x + 5, 48 + side * 0.5f, 1.8f), Shade(hair, 0.8f));
    if (f.glasses) c.Stroke(shape::Circle(x, 60, 9), 2.5f, Hex(0x263238));
  }
  // The bridge joins the rims' inner edges: 51 + 9 = 60 and 77 - 9 = 68.
  if (f.glasses) c.Fill(shape::Segment(60, 59, 68, 59, 1.2f), Hex(0x263238));
  c.Fill(shape::Box(64, 71, 3, 4, 2.5f), Shade(skin, 0.85f));
  // Cutting the head's own box keeps the beard to the jaw, y 78 to 94. The mouth comes afterwards
  // or the beard would hide it.
  if (f.beard) c.Fill(shape::Intersect(shape::Box(64, 60, 30, 34, 28), shape::Box(64, 92, 34, 14)), hair);
  c.Fill(shape::Intersect(shape::Ring(64, 72, 12, 3), shape::Box(64, 86, 14, 6)), Hex(0x8e3b2f));
  return c;
}

}  // namespace

void AddPeoplePictures(Catalogue& catalogue) {
  for (int i = 0; i < 8; ++i) catalogue.AddSprite("CompanyLogo" + std::to_string(i), CompanyLogo(i));
  for (int i = 0; i < 8; ++i) catalogue.AddTexture("Avatar" + std::to_string(i), Avatar(i), true);
}

}  // namespace assetgen
