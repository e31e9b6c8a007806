// Bus looks: body skins, seat covers, tyres, rims, logos and side designs.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Font.h"
#include "tools/assetgen/Random.h"

namespace assetgen {

namespace {

// Draws the bus parts as procedural pictures and hands them to a catalogue. A part is picked by a
// small index, which selects a switch case, a table entry or both. Skins and seats compute a
// colour for each pixel, while tyres, rims, logos and side designs are mostly built from shapes
// filled in order, so later fills cover earlier ones. AddVehiclePictures at the end runs the
// loops, and its bounds must agree with the tables and cases above. Random details use constant
// seeds and hashes rather than the clock, so a picture does not change between runs.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTexture = 128;

// Uses floor rather than a remainder so that negative input also lands in 0 up to period: Wrap(-4,
// 16) is -4 + 16 = 12.
float Wrap(float v, float period) { return v - period * std::floor(v / period); }
// The ramp is edge wide and centred on zero: 0 at -edge/2, 0.5 at 0 and 1 at edge/2.
float Smooth(float edge, float v) { return std::clamp(v / edge + 0.5f, 0.0f, 1.0f); }  // soft step at 0

// Skins tile across the body; the garage shows them under a grey tint, so they are bright.
Canvas Skin(int i) {
  Canvas c(128, 128, Hex(0xffffff));
  const auto u = static_cast<std::uint32_t>(i);
  auto grain = [u](float x, float y) { return 0.96f + 0.04f * TileNoise(x, y, kTexture, 16, 3, 100 + u); };
  // Multiplies a skin's flat colour by the grain, so a case below only has to return the colour
  // for a point. Anything drawn on the canvas afterwards, like the stars of the last skin, carries
  // no grain.
  auto paint = [&](auto colourAt) { c.Paint([&](float x, float y) { return Shade(colourAt(x, y), grain(x, y)); }); };
  switch (i) {
    case 0:  // plain white: the base the body colours tint
      paint([](float, float) { return Hex(0xf4f4f2); });
      break;
    case 1:  // red and white bands
      paint([](float, float y) {
        const float v = Wrap(y, 32);
        // Within 32 pixels: red up to 18, a dark edge to 20, cream to 30, then a dark edge again
        // before the next red. So v = 19 and v = 31 are both dark.
        return v < 18 ? Hex(0xd8302c) : (v < 20 || v > 30 ? Hex(0x8a1a18) : Hex(0xf6f2ea));
      });
      break;
    case 2:  // blue pinstripes of two widths
      paint([](float x, float) {
        const float v = Wrap(x, 32);
        return v < 4 ? Hex(0xffffff) : (v > 14 && v < 16 ? Hex(0x9cc8ff) : Hex(0x1f5fbf));
      });
      break;
    case 3:  // green and yellow checks
      paint([](float x, float y) {
        // Eight 16 pixel squares fit across the 128, an even number, so the colours still
        // alternate where one tile meets the next. At x = 20, y = 5 the sum is 1 + 0, odd, hence
        // green.
        const bool odd = (static_cast<int>(x / 16) + static_cast<int>(y / 16)) % 2 == 1;
        return odd ? Hex(0x2f9e44) : Hex(0xf5d142);
      });
      break;
    case 4:  // orange and charcoal diagonals
      paint([](float x, float y) { return Wrap(x + y, 32) < 16 ? Hex(0xf08a24) : Hex(0x3a3d44); });
      break;
    case 5:  // purple to pink gradient
      paint([](float x, float y) {
        // The sine makes one full turn over the width, so the left and right edges join. It also
        // pushes t as far as -0.05 or 1.05, which is why t is clamped before mixing.
        const float t = y / 128 + 0.05f * std::sin(x / 128 * 2 * kPi);
        return Mix(Hex(0x5b2a91), Hex(0xff7ab8), std::clamp(t, 0.0f, 1.0f));
      });
      break;
    case 6:  // teal waves
      paint([](float x, float y) {
        const float v = Wrap(y + 8 * std::sin(x / 64 * 2 * kPi), 32);
        return v < 10 ? Hex(0xe8fbff) : (v < 20 ? Hex(0x22b3b0) : Hex(0x117a86));
      });
      break;
    case 7:  // white dots on navy
      paint([](float x, float y) {
        const float row = std::floor(y / 32);
        // Odd rows move half a period sideways to stagger the dots. px and py are then offsets
        // from the nearest dot's centre, and the edge fades from distance 6.25 to 7.75.
        const float px = Wrap(x + std::fmod(row, 2.0f) * 16, 32) - 16, py = Wrap(y, 32) - 16;
        return Mix(Hex(0x1b2a5c), Hex(0xf4f4f4), Smooth(1.5f, 7 - std::hypot(px, py)));
      });
      break;
    case 8:  // green chevrons
      paint([](float x, float y) {
        // The absolute value folds each 32 pixel column around its middle, adding 16 at the sides
        // and 0 in the centre, which bends level bands into chevrons.
        const float v = Wrap(y + std::fabs(Wrap(x, 32) - 16), 32);
        return v < 14 ? Hex(0x9be15d) : Hex(0x2b7a3b);
      });
      break;
    case 9:  // city livery: cream above, red below, a yellow band between
      paint([](float, float y) {
        return y < 58 ? Hex(0xf6ecd2) : (y < 70 ? Hex(0xf2c12e) : (y < 74 ? Hex(0x7a1414) : Hex(0xc62828)));
      });
      break;
    case 10:  // camouflage
      paint([](float x, float y) {
        const float n = TileNoise(x, y, kTexture, 4, 3, 7);
        const float m = TileNoise(x, y, kTexture, 6, 2, 8);
        // The order of tests matters: dark green wins over brown. With n = 0.4 and m = 0.6 the
        // point is dark green, with n = 0.5 and m = 0.6 it is brown.
        if (n < 0.42f) return Hex(0x4b5d2f);
        if (m > 0.58f) return Hex(0x6e5333);
        return n < 0.55f ? Hex(0x7d8c4a) : Hex(0xb3b07a);
      });
      break;
    case 11:  // argyle diamonds
      paint([](float x, float y) {
        const float dx = std::fabs(Wrap(x, 32) - 16), dy = std::fabs(Wrap(y, 64) - 32);
        const bool inDiamond = dx / 16 + dy / 32 < 1;
        const bool odd = static_cast<int>(std::floor(y / 64) + std::floor(x / 32)) % 2 != 0;
        // These slanted lines fall exactly on the diamonds' edges. At x = 0, y = 32 the sum 2x + y
        // is 32, so line is 0, and dx/16 + dy/32 is 1, the border of inDiamond. Changing the cell
        // size means changing both formulas.
        const float line = std::min(std::fabs(Wrap(x * 2 + y, 64) - 32), std::fabs(Wrap(x * 2 - y, 64) - 32));
        Rgba base = inDiamond ? (odd ? Hex(0xd94f8a) : Hex(0x7b3fa0)) : Hex(0xf2d7e6);
        return line < 1.2f ? Hex(0xffffff) : base;
      });
      break;
    case 12:  // golden ripples
      paint([](float x, float y) {
        const float d = std::hypot(Wrap(x, 64) - 32, Wrap(y, 64) - 32);
        const float s = 0.5f + 0.5f * std::cos(d / 4);
        return Mix(Hex(0x8a5a12), Hex(0xf7c948), s);
      });
      break;
    case 13:  // sunset bands
      paint([](float x, float y) {
        const float t = y / 128;
        Rgba base = t < 0.5f ? Mix(Hex(0xffd166), Hex(0xef476f), t * 2) : Mix(Hex(0xef476f), Hex(0x5e2b7e), t * 2 - 1);
        // The slant adds 0.25 * 128 = 32 across the width, two whole periods of 16, so the bright
        // streaks meet at the side edges.
        return Wrap(y + x * 0.25f, 16) < 3 ? Shade(base, 1.25f) : base;
      });
      break;
    case 14:  // cyan scales
      paint([](float x, float y) {
        const int row = static_cast<int>(y / 16);
        // Measured from the top middle of a scale, so each one is a half disc hanging from its
        // row. Odd rows shift by half a scale to overlap like tiles.
        const float px = Wrap(x + static_cast<float>(row % 2) * 16, 32) - 16, py = Wrap(y, 16);
        const float d = std::hypot(px, py);
        if (d > 15) return Hex(0x00a6c8);
        return Mix(Hex(0x7fe3f0), Hex(0x0086a8), d / 15);
      });
      break;
    default: {  // night sky with stars
      paint([](float x, float y) {
        const float n = TileNoise(x, y, kTexture, 4, 4, 21);
        // Noise of 0.35 or less gives plain navy, and about 0.8 or more gives full purple, since
        // 0.45 * 2.2 is roughly 1.
        return Mix(Hex(0x0d1030), Hex(0x4b2a7a), std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f));
      });
      Rng rng(15);
      for (int s = 0; s < 40; ++s) {
        // The margin of 4 exceeds the largest radius of 1.8, so no star is cut at a tile edge. The
        // three draws come from one sequence; reordering them or adding another changes the whole
        // sky.
        const float x = rng.Range(4, 124), y = rng.Range(4, 124), r = rng.Range(0.6f, 1.8f);
        c.Fill(shape::Circle(x, y, r), Hex(0xffffff, 0.9f));
      }
      break;
    }
  }
  return c;
}

// Seat covers: a woven fabric with a pattern of its own.
Canvas Seat(int i) {
  // Indexed directly by i, so i must be 0 to 7; a new seat needs an entry here as well as a case
  // below.
  static const std::uint32_t kBase[] = {0x4a5a78, 0xa3262a, 0x1f4e9c, 0x2e7d4f, 0x6b4226, 0x5a2d82, 0x22252b, 0xd9731c};
  const Rgba base = Hex(kBase[i]);
  const auto u = static_cast<std::uint32_t>(i);
  Canvas c(128, 128);
  c.Paint([&](float x, float y) {
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    // Alternating 2 pixel squares, lighter and darker, imitate the threads.
    const float weave = ((xi / 2 + yi / 2) % 2 == 0) ? 1.05f : 0.93f;
    const float fuzz = 0.94f + 0.08f * TileNoise(x, y, kTexture, 8, 2, 200 + u);
    Rgba col = base;
    switch (i) {
      case 1:  // small black checks
        if ((static_cast<int>(x / 8) + static_cast<int>(y / 8)) % 2 == 0) col = Shade(base, 0.55f);
        break;
      case 2: {  // dots of colour, the old bus moquette
        const float d = std::hypot(Wrap(x, 16) - 8, Wrap(y, 16) - 8);
        if (d < 3) col = Hex(0xf2c12e);
        break;
      }
      case 3:  // diagonal stripes
        // x - y is negative over half of the tile, which Wrap handles. At x = 2, y = 6 it turns -4
        // into 12, no stripe, where a plain remainder would keep -4 and pass the test.
        if (Wrap(x - y, 16) < 4) col = Shade(base, 1.4f);
        break;
      case 4: {  // leather with quilted squares
        const float n = TileNoise(x, y, kTexture, 16, 3, 300);
        col = Shade(base, 0.85f + 0.3f * n);
        if (Wrap(x, 32) < 1.5f || Wrap(y, 32) < 1.5f) col = Shade(base, 0.6f);
        // Returns early so that leather gets neither the weave nor the fuzz applied at the end.
        return col;
      }
      case 5:  // nested squares
        // The larger of the two offsets is constant along a square, so this range draws a square
        // outline 3 pixels thick in each 32 pixel cell.
        if (const float m = std::max(std::fabs(Wrap(x, 32) - 16), std::fabs(Wrap(y, 32) - 16)); m > 8 && m < 11)
          col = Hex(0xe0b0ff);
        break;
      case 6: {  // confetti on black
        const int cx = static_cast<int>(x / 16), cy = static_cast<int>(y / 16);
        const float h = Hash(cx % 8, cy % 8, 77);
        // With hashes from 0 to 1 the centre lies 4 to 12 pixels into the cell. A piece reaches
        // 2.5 sideways, so it stays within its own cell and needs no check of neighbours. h also
        // sets the hue, so height and colour go together.
        const float px = Wrap(x, 16) - 4 - 8 * Hash(cx % 8, cy % 8, 78), py = Wrap(y, 16) - 4 - 8 * h;
        if (std::fabs(px) < 2.5f && std::fabs(py) < 1.2f) col = Hsv(h * 360, 0.8f, 0.95f);
        break;
      }
      case 7:  // bands
        if (Wrap(y, 24) < 6) col = Hex(0xfff1c2);
        break;
      default: break;
    }
    return Shade(col, weave * fuzz);
  });
  return c;
}

// Tyres and rims share one size and centre, so a rim laid on a tyre fits its hole.
constexpr float kCentre = 64;
constexpr float kTyreOuter = 62;
constexpr float kRimOuter = 38;

Canvas Tyre(int i) {
  // Seven entries for i from 0 to 6. Zero means no stripe, so pure black cannot be used as a
  // stripe colour.
  static const std::uint32_t kStripe[] = {0, 0xf2f2f2, 0xd32f2f, 0x1e88e5, 0xf9c80e, 0x43a047, 0xff7f27};
  Canvas c(128, 128);
  // Gives 20, 24 or 28 blocks. It has to be a whole number, or the tread would break where the
  // angle jumps from 1 back to 0.
  const int blocks = 20 + 4 * (i % 3);
  c.Fill(shape::Circle(kCentre, kCentre, kTyreOuter), [&](float x, float y) {
    const float dx = x - kCentre, dy = y - kCentre;
    const float r = std::hypot(dx, dy);
    const float a = std::atan2(dy, dx) / (2 * kPi) + 0.5f;  // 0..1 round the tyre
    // The + 1 keeps the division defined at the centre, where r is 0. Near the rim the factor runs
    // from about 1.05 at the top left to 0.75 opposite.
    const float light = 0.9f + 0.15f * (-dx - dy) / (r + 1) * 0.7f;
    Rgba rubber = Shade(Hex(0x23252a), light);
    if (r > 50) {  // the tread
      const float cell = Wrap(a * static_cast<float>(blocks), 1);
      bool groove = false;
      // The tread cycles through four patterns and the block count through three, so a pairing
      // repeats only after 12 tyres.
      switch (i % 4) {
        case 0: groove = cell < 0.25f; break;                                                      // blocks
        // Adding a share of the radius shifts the groove by half a block between r = 50 and r =
        // 62, which slants it. The arrow case uses the distance from the middle radius 56 instead,
        // so its groove bends there.
        case 1: groove = Wrap(cell + (r - 50) / 24, 1) < 0.22f; break;                             // slanted
        case 2: groove = std::fabs(Wrap(cell + std::fabs(r - 56) / 20, 1) - 0.5f) < 0.12f; break;  // arrows
        default: groove = cell < 0.2f || std::fabs(r - 56) < 1.2f; break;                          // ribbed
      }
      if (groove) return Shade(rubber, 0.45f);
      return Shade(rubber, r > 60 ? 0.8f : 1.1f);
    }
    // Inside the tread the zones are tested from the outside in: stripe, hole, and the sidewall
    // for what remains. The hole reaches one pixel past the rim, leaving a thin dark gap around
    // it.
    if (kStripe[i] != 0 && r > 41 && r < 46) return Hex(kStripe[i]);  // a wall stripe
    if (r < kRimOuter + 1) return Shade(Hex(0x16171a), 1);            // the hole the rim fills
    return Shade(rubber, 0.95f + 0.1f * std::sin(r));                 // sidewall
  });
  return c;
}

Rgba Metal(Rgba base, float x, float y) {
  // Lit from the top left.
  const float a = std::atan2(y - kCentre, x - kCentre);
  // The cosine peaks at an angle of -3π/4, the top left with y pointing down, for a factor of
  // 1.15, and falls to 0.45 opposite. Only the angle around kCentre counts, so lip, hub and spokes
  // agree on the light.
  return Shade(base, 0.8f + 0.35f * std::cos(a + 3 * kPi / 4));
}

Canvas Rim(int i) {
  static const std::uint32_t kColour[] = {0xc8ccd2, 0xe0b34a, 0x33363c, 0x9fb8d8, 0xc0392b, 0xb5835a, 0xf4f4f4};
  // Runs parallel to kColour: the same i picks both, and both hold seven entries.
  static const int kSpokes[] = {5, 6, 8, 10, 3, 12, 7};
  const Rgba base = Hex(kColour[i]);
  Canvas c(128, 128);
  const float o = kCentre;
  auto metal = [base](float x, float y) { return Metal(base, x, y); };
  c.Fill(shape::Circle(o, o, kRimOuter), Shade(base, 0.35f));  // the dark face behind the spokes
  // Spokes: straight bars, or doubled in twos for the sporty ones.
  std::vector<Shape> spokes;
  const int n = kSpokes[i];
  // Rims with many spokes get thinner ones so that gaps remain. Rim 4 starts wide because its
  // paired bars are each given half of this.
  const float width = i == 4 ? 6.5f : (n >= 10 ? 2.2f : 3.8f);
  for (int s = 0; s < n; ++s) {
    // Subtracting a quarter turn makes the first spoke point straight up; the rest follow evenly,
    // 72 degrees apart for five.
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(n) - kPi / 2;
    const float ex = o + 33 * std::cos(a), ey = o + 33 * std::sin(a);
    if (i == 4 || i == 6) {
      const float side = 0.12f;
      // Both bars of a pair leave the centre and spread by 0.12 radians to either side, ending
      // about 8 pixels apart at radius 33.
      spokes.push_back(shape::Segment(o, o, o + 33 * std::cos(a - side), o + 33 * std::sin(a - side), width / 2));
      spokes.push_back(shape::Segment(o, o, o + 33 * std::cos(a + side), o + 33 * std::sin(a + side), width / 2));
    } else {
      // Starts at radius 10, inside the hub of radius 13 painted later, so the inner end stays
      // hidden.
      spokes.push_back(shape::Segment(o + 10 * std::cos(a), o + 10 * std::sin(a), ex, ey, width));
    }
  }
  if (i == 5) spokes.push_back(shape::Ring(o, o, 24, 3));  // a mesh ring
  // Joining the spokes first means places where they overlap are painted once. The vector is moved
  // from here and must not be used afterwards.
  c.Fill(shape::Union(std::move(spokes)), metal);
  c.Fill(shape::Ring(o, o, kRimOuter - 3, 6), metal);  // the lip
  c.Stroke(shape::Circle(o, o, kRimOuter - 0.5f), 1, Shade(base, 0.5f));
  c.Fill(shape::Circle(o, o, 13), metal);  // hub
  for (int b = 0; b < 5; ++b) {
    // Bolts span radius 6.2 to 9.8, clear of the cap at 4.5 and the hub's edge at 13. There are
    // five whatever the spoke count.
    const float a = 2 * kPi * static_cast<float>(b) / 5 - kPi / 2;
    c.Fill(shape::Circle(o + 8 * std::cos(a), o + 8 * std::sin(a), 1.8f), Shade(base, 0.4f));
  }
  c.Fill(shape::Circle(o, o, 4.5f), Shade(base, 1.3f));  // centre cap
  return c;
}

Canvas Logo(int i) {
  Canvas c(128, 128);
  switch (i) {
    case 0:  // a star in a ringed disc
      Icon(c, shape::Circle(64, 64, 56), Glossy(Hex(0x1e5bb8), 8, 120), 3);
      c.Stroke(shape::Circle(64, 64, 48), 4, Hex(0xffffff));
      Icon(c, shape::Star(64, 67, 36, 15, 5), Hex(0xffcc33), 2);
      break;
    case 1: {  // a letter on a shield
      const Shape shield = shape::Polygon({14, 12, 114, 12, 114, 60, 64, 120, 14, 60});
      Icon(c, shield, Glossy(Hex(0xc62828), 12, 120), 3);
      // A negative growth shrinks the shield, so the line follows its outline from inside.
      c.Stroke(shape::Grow(shield, -8), 3, Hex(0xffd54f));
      // Set above the canvas middle because the shield narrows below y = 60.
      DrawText(c, "B", 64, 56, 8, Hex(0xffffff));
      break;
    }
    case 2:  // a bolt in a hexagon
      Icon(c, shape::RegularPolygon(64, 64, 58, 6, 30), Glossy(Hex(0x263238), 8, 120), 3);
      Icon(c, shape::Polygon({72, 10, 34, 70, 60, 70, 50, 118, 94, 52, 68, 52}), Hex(0xffd21f), 2);
      break;
    case 3:  // a crown
      Icon(c, shape::Polygon({14, 100, 20, 34, 44, 64, 64, 22, 84, 64, 108, 34, 114, 100}),
           Glossy(Hex(0xf2b705), 20, 100), 3);
      // The band spans y = 98 to 114 and overlaps the crown's foot at 100, so no gap shows between
      // them. It must come after the crown.
      Icon(c, shape::Box(64, 106, 50, 8, 3), Hex(0xd18f00), 3);
      for (float x : {36.0f, 64.0f, 92.0f}) c.Fill(shape::Circle(x, 82, 6), Hex(0xd32f2f));
      break;
    default:  // the word GO in a round badge
      Icon(c, shape::Circle(64, 64, 56), Glossy(Hex(0xff7f11), 8, 120), 3);
      c.Fill(shape::Ring(64, 64, 50, 3), Hex(0xffffff, 0.8f));
      DrawOutlinedText(c, "GO", 64, 64, 7, Hex(0xffffff), Ink(), 2);
      break;
  }
  return c;
}

// Side decorations: wide strips laid along the body.
Canvas Design(int i) {
  Canvas c(256, 128);
  switch (i) {
    case 0:  // three swooshes
      for (int s = 0; s < 3; ++s) {
        const float r = 300 - 18 * static_cast<float>(s);
        // The ring's centre lies far below the canvas, so only a shallow arc shows, its crest at
        // 360 - 300 = 60, then 78 and 96. The box cuts the ends 2 pixels short of the border.
        const Shape band = shape::Intersect(shape::Ring(128, 360, r, 10), shape::Box(128, 64, 126, 62));
        c.Fill(band, Hsv(205 + 15 * static_cast<float>(s), 0.8f, 0.95f - 0.15f * static_cast<float>(s)));
      }
      break;
    case 1: {  // flames from the front
      Rng rng(41);
      for (int f = 0; f < 7; ++f) {
        // Flames start 14 pixels apart but are 24 high, so each one overlaps the flame above it.
        const float y = 20 + 14 * static_cast<float>(f), len = rng.Range(140, 240);
        const Shape flame = shape::Polygon({0, y - 10, len * 0.6f, y - 14, len, y, len * 0.55f, y + 8, 0, y + 10});
        c.Fill(flame, Vertical(Hex(0xffe066), Hex(0xff3d00), y - 14, y + 10));
      }
      break;
    }
    case 2:  // stars getting smaller
      for (int s = 0; s < 6; ++s) {
        const float r = 28 - 4 * static_cast<float>(s);
        const float x = 30 + 40 * static_cast<float>(s);
        Icon(c, shape::Star(x, 64, r, r * 0.42f, 5, static_cast<float>(s) * 12), Hex(0xffd447), 2);
      }
      break;
    case 3:  // waves
      for (int w = 0; w < 3; ++w) {
        const float y0 = 40 + 24 * static_cast<float>(w);
        // A shape written as a function, negative inside: the band covers 6 pixels above and below
        // its wave. For w = 1 at x = 32 the sine is 1, so the middle is 64 + 12 = 76 and the band
        // runs from 70 to 82.
        c.Fill([y0](float x, float y) { return std::fabs(y - y0 - 12 * std::sin(x / 256 * 4 * kPi)) - 6; },
               Hsv(180 + 12 * static_cast<float>(w), 0.75f, 0.9f));
      }
      break;
    default:  // a chequered band that fades out
      c.Paint([](float x, float y) {
        // The 48 pixels left hold four rows of 12, counted from y = 40 so that the first row is a
        // full one.
        if (y < 40 || y > 88) return Rgba{0, 0, 0, 0};
        const bool dark = (static_cast<int>(x / 12) + static_cast<int>((y - 40) / 12)) % 2 == 0;
        // Stays opaque up to about x = 51, then falls steadily to 0.2 at the right end.
        const float fade = std::clamp(1.2f - x / 256, 0.0f, 1.0f);
        return dark ? Rgba{0.08f, 0.08f, 0.1f, fade} : Rgba{1, 1, 1, fade};
      });
      break;
  }
  return c;
}

}  // namespace

void AddVehiclePictures(Catalogue& catalogue) {
  // The number in a name is the index passed to the drawing function. Raising a bound for seats,
  // tyres or rims needs longer tables first, while skins, logos and designs past their last case
  // repeat the default picture.
  for (int i = 0; i < 16; ++i) catalogue.AddTexture("Skin" + std::to_string(i), Skin(i), true);
  for (int i = 0; i < 8; ++i) catalogue.AddTexture("Seat" + std::to_string(i), Seat(i), true);
  for (int i = 0; i < 7; ++i) catalogue.AddSprite("Tyre" + std::to_string(i), Tyre(i));
  for (int i = 0; i < 7; ++i) catalogue.AddSprite("Rim" + std::to_string(i), Rim(i));
  for (int i = 0; i < 5; ++i) catalogue.AddSprite("Logo" + std::to_string(i), Logo(i));
  for (int i = 0; i < 5; ++i) catalogue.AddSprite("Design" + std::to_string(i), Design(i));
}

}  // namespace assetgen
