// World textures, weather effects and the menus' pictures.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Font.h"
#include "tools/assetgen/Random.h"

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSize = 128;
using namespace shape;

// Uses floor rather than a remainder, so negative input also lands in 0 up to the period: Wrap(-3,
// 32) is 29.
float Wrap(float v, float period) { return v - period * std::floor(v / period); }

// The plain road, the road lines, the crossing and the parking bays all call this with seed 1, so
// the ground under the markings is the same in each. The two speck thresholds exclude each other,
// so a pixel is lightened or darkened, not both.
Rgba Asphalt(float x, float y, std::uint32_t seed) {
  const float n = TileNoise(x, y, kSize, 16, 3, seed);
  const float speck = Hash(static_cast<int>(x), static_cast<int>(y), seed + 9);
  Rgba c = Shade(Hex(0x3b3e43), 0.85f + 0.3f * n);
  if (speck > 0.985f) c = Shade(c, 1.4f);
  if (speck < 0.015f) c = Shade(c, 0.7f);
  return c;
}

// A worn white paint mark over the asphalt.
Rgba Paint(Rgba ground, float x, float y, Rgba paint) {
  // The seed is fixed, so wear depends on position alone and markings fade at the same spots in
  // every texture. The threshold gives patches with two strengths instead of a gradual fade.
  const float wear = TileNoise(x, y, kSize, 32, 2, 55);
  return Mix(ground, paint, wear > 0.25f ? 0.92f : 0.5f);
}

// Blends low into high by noise, then lightens pixels whose hash is above 1 - speckle and darkens
// those below speckle. A speckle of 0 turns both off as long as Hash stays within 0..1.
Canvas Ground(std::uint32_t seed, Rgba low, Rgba high, int cells, float speckle) {
  Canvas c(128, 128);
  c.Paint([=](float x, float y) {
    const float n = TileNoise(x, y, kSize, cells, 3, seed);
    Rgba col = Mix(low, high, n);
    const float h = Hash(static_cast<int>(x), static_cast<int>(y), seed + 1);
    if (h > 1 - speckle) col = Shade(col, 1.25f);
    if (h < speckle) col = Shade(col, 0.75f);
    return col;
  });
  return c;
}

// The Wrap periods used here (16, 32, 64 and 128) all divide the 128-pixel side, so patterns built
// on them meet at opposite edges. Keep that when changing a spacing.
void AddWorld(Catalogue& cat) {
  Canvas asphalt(128, 128);
  asphalt.Paint([](float x, float y) { return Asphalt(x, y, 1); });
  cat.AddTexture("Asphalt", asphalt, true);

  // The road runs along the picture's height: a dashed middle line and solid edges.
  Canvas lines(128, 128);
  lines.Paint([](float x, float y) {
    const Rgba ground = Asphalt(x, y, 1);
    // Each 64 pixels of height hold a 36-pixel dash and a 28-pixel gap, so one tile has two
    // dashes.
    if (std::fabs(x - 64) < 3 && Wrap(y, 64) < 36) return Paint(ground, x, y, Hex(0xf2f2f2));
    if (std::fabs(x - 8) < 2.5f || std::fabs(x - 120) < 2.5f) return Paint(ground, x, y, Hex(0xf2c12e));
    return ground;
  });
  cat.AddTexture("RoadLines", lines, true);

  Canvas crossing(128, 128);
  crossing.Paint([](float x, float y) {
    const Rgba ground = Asphalt(x, y, 1);
    return Wrap(x, 32) < 18 ? Paint(ground, x, y, Hex(0xf4f4f4)) : ground;
  });
  cat.AddTexture("Crossing", crossing, true);

  Canvas grass = Ground(3, Hex(0x3f7d2a), Hex(0x74b13f), 8, 0.0f);
  Rng rng(3);
  for (int b = 0; b < 220; ++b) {
    // Declarators in one declaration are evaluated left to right, so these draws have a fixed
    // order. Adding or moving a draw changes every blade after it.
    const float x = rng.Range(0, 128), y = rng.Range(0, 128), lean = rng.Range(-2, 2);
    const float hue = rng.Range(85, 110);  // one draw per statement, so every compiler agrees
    const Rgba blade = Hsv(hue, 0.6f, rng.Range(0.45f, 0.8f));
    grass.Fill(Segment(x, y, x + lean, y - rng.Range(3, 6), 0.6f), blade);
  }
  cat.AddTexture("Grass", grass, true);

  Canvas sidewalk(128, 128);
  sidewalk.Paint([](float x, float y) {
    const int tx = static_cast<int>(x / 32), ty = static_cast<int>(y / 32);
    // The hash takes the slab's indices, giving each 32-pixel slab one tone, while the noise
    // varies within it.
    const float tone = 0.9f + 0.12f * Hash(tx, ty, 11) + 0.06f * TileNoise(x, y, kSize, 16, 2, 12);
    if (Wrap(x, 32) < 2 || Wrap(y, 32) < 2) return Hex(0x8a8c8f);
    return Shade(Hex(0xc4c2bd), tone);
  });
  cat.AddTexture("Sidewalk", sidewalk, true);

  Canvas concrete = Ground(13, Hex(0x9c9d9b), Hex(0xc8c8c3), 16, 0.02f);
  // A signed distance, negative inside: pixels within 0.8 of 0.5 past each multiple of 64 belong
  // to a joint. At x = 64.5 the wrapped value is 0.5 and the result -0.8.
  concrete.Fill(
      [](float x, float y) { return std::min(std::fabs(Wrap(x, 64) - 0.5f), std::fabs(Wrap(y, 64) - 0.5f)) - 0.8f; },
      Hex(0x6f706e, 0.8f));
  cat.AddTexture("Concrete", concrete, true);

  Canvas brick(128, 128);
  brick.Paint([](float x, float y) {
    const int row = static_cast<int>(y / 16);
    // Odd rows move by 16, half a brick, which gives the running bond.
    const float bx = x + static_cast<float>(row % 2) * 16;
    if (Wrap(y, 16) < 2 || Wrap(bx, 32) < 2)
      return Shade(Hex(0xbdb4a5), 0.9f + 0.1f * Hash(static_cast<int>(x), row, 5));
    // Wrapping before dividing gives a brick cut by the right edge the same id as its other half
    // on the left. In row 1, x = 120 gives bx 136, wrapped to 8, and x = 4 gives bx 20, so both
    // are brick 0.
    const int id = static_cast<int>(Wrap(bx, 128) / 32);
    const float tone = 0.85f + 0.25f * Hash(id, row, 21) + 0.08f * TileNoise(x, y, kSize, 32, 2, 22);
    return Shade(Hex(0xa2412c), tone);
  });
  cat.AddTexture("Brick", brick, true);

  Canvas windows(128, 128, Hex(0xd8cdb8));
  windows.Paint(
      [](float x, float y) { return Shade(Hex(0xd8cdb8), 0.92f + 0.1f * TileNoise(x, y, kSize, 16, 2, 31)); });
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const float cx = 16 + 32 * static_cast<float>(col), cy = 16 + 32 * static_cast<float>(row);
      // Later fills cover earlier ones, so the order is frame, glass, glare, middle bar and sill.
      // The glare is intersected with the glass box to keep it off the frame.
      windows.Fill(Box(cx, cy, 11, 12, 1), Hex(0x6d6456));
      windows.Fill(Box(cx, cy, 9, 10), Vertical(Hex(0x9fd0ee), Hex(0x3d6f94), cy - 10, cy + 10));
      windows.Fill(Intersect(Box(cx, cy, 9, 10), Segment(cx - 12, cy + 4, cx + 4, cy - 12, 3)), Hex(0xffffff, 0.35f));
      windows.Fill(Box(cx, cy, 0.8f, 10), Hex(0x6d6456));
      windows.Fill(Box(cx, cy + 12, 12, 1.5f), Hex(0xf0ebe0));
    }
  }
  cat.AddTexture("Windows", windows, true);

  Canvas roof(128, 128);
  roof.Paint([](float x, float y) {
    // Rows of round-ended tiles, each row half a tile across from the last.
    const int row = static_cast<int>(y / 16);
    const float shift = static_cast<float>(row % 2) * 8;
    const float tx = Wrap(x + shift, 16) - 8, ty = Wrap(y, 16);
    // Darkens the lower corners outside a circle of radius 8, which makes the tile end look round.
    // At ty = 14, tx = -7 is about 9.2 from the centre and gets 0.7, while tx = 0 is 6 away and
    // keeps 1.
    const float edge = std::hypot(tx, ty - 8) > 8 && ty > 8 ? 0.7f : 1.0f;
    const float tone = 0.85f + 0.2f * Hash(static_cast<int>(Wrap(x + shift, 128) / 16), row, 41);
    return Shade(Hex(0xb5492b), tone * edge * (0.85f + 0.15f * ty / 16));
  });
  cat.AddTexture("Roof", roof, true);

  Canvas rail = Ground(51, Hex(0x6b655c), Hex(0x9b948a), 32, 0.15f);
  for (int s = 0; s < 4; ++s) {
    const float y = 16 + 32 * static_cast<float>(s);
    // Squeezing x by 0.3 and stretching y by 3 draws the noise out along the sleeper, like wood
    // grain.
    rail.Fill(Box(64, y, 60, 6, 1), [](float x, float yy) {
      return Shade(Hex(0x6b4a2f), 0.85f + 0.25f * TileNoise(x * 0.3f, yy * 3, kSize, 8, 2, 52));
    });
  }
  // The rails go on after the sleepers so that they lie on top, and span the full height so that
  // they join when the tile repeats.
  for (float x : {36.0f, 92.0f}) {
    rail.Fill(Box(x, 64, 4, 64), Hex(0x4a4d52));
    rail.Fill(Box(x, 64, 2, 64), Hex(0xaeb4bb));
  }
  cat.AddTexture("RailTrack", rail, true);

  Canvas water(128, 128);
  water.Paint([](float x, float y) {
    const float n = TileNoise(x, y, kSize, 8, 3, 61);
    // Over 128 pixels the outer sine makes 16 / 2 = 8 whole waves down and the inner one bends
    // them twice across. Whole counts keep the waves continuous from tile to tile, so change 16
    // and 4 only to other even numbers.
    const float w = std::sin((y + 6 * std::sin(x / 128 * 4 * kPi)) / 128 * 16 * kPi + n * 6);
    Rgba col = Mix(Hex(0x1a5f9e), Hex(0x3a9ad9), n);
    if (w > 0.92f) col = Mix(col, Hex(0xd9f1ff), 0.6f);
    return col;
  });
  cat.AddTexture("Water", water, true);

  cat.AddTexture("Sand", Ground(71, Hex(0xd2b47c), Hex(0xecd6a2), 16, 0.05f), true);
  cat.AddTexture("Snow", Ground(81, Hex(0xdfe8f2), Hex(0xffffff), 8, 0.02f), true);
  cat.AddTexture("Dirt", Ground(91, Hex(0x5e4630), Hex(0x8c6a48), 16, 0.08f), true);

  // Parking bays: a line down the left edge and one across the top, so tiles make a row of bays.
  Canvas parking(128, 128);
  parking.Paint([](float x, float y) {
    const Rgba ground = Asphalt(x, y, 1);
    if (x < 5 || y < 5) return Paint(ground, x, y, Hex(0xf4f4f4));
    return ground;
  });
  cat.AddTexture("ParkingLines", parking, true);
}

void AddEffects(Catalogue& cat) {
  Canvas drop(16, 64);
  // Opacity rises downwards, from about 0.19 at y = 4 to 0.81 at y = 60, leaving a faint tail
  // above a solid head.
  drop.Fill(Segment(8, 4, 8, 60, 2.2f), [](float, float y) { return Rgba{0.8f, 0.88f, 1.0f, 0.15f + 0.7f * y / 64}; });
  cat.AddSprite("RainDrop", drop);

  Canvas cloud(128, 64);
  const Shape puff =
      Union({Circle(36, 40, 20), Circle(60, 30, 24), Circle(86, 36, 20), Circle(104, 44, 14), Box(66, 48, 48, 10, 10)});
  cloud.Paint([&](float x, float y) {
    const float d = puff(x, y);
    // Opacity grows with depth inside the outline and is full from 10 pixels in, so 5 pixels in
    // gives 0.5 before the 0.95 factor.
    const float a = std::clamp(-d / 10, 0.0f, 1.0f);
    return Rgba{1, 1, 1, a * 0.95f};
  });
  cloud.Fill(Intersect(puff, Box(64, 60, 64, 10)), Hex(0xc8d2dc, 0.35f));
  cat.AddSprite("Cloud", cloud);

  Canvas flash(128, 128);
  flash.Paint([](float x, float y) {
    const float r = std::hypot(x - 64, y - 64) / 64;
    // Reaches zero 64 pixels from the centre, so the glow ends at the picture's sides without a
    // hard cut. Squared below, it is 0.25 halfway out.
    const float a = std::clamp(1 - r, 0.0f, 1.0f);
    return Rgba{1, 1, 0.92f + 0.08f * a, a * a};
  });
  cat.AddSprite("Flash", flash);

  // The guiding arrow points up; turn it as the road needs.
  Canvas arrow(64, 64);
  Icon(arrow, Union(Polygon({32, 4, 60, 34, 42, 34, 42, 60, 22, 60, 22, 34, 4, 34}), Circle(32, 4, 0.1f)),
       Vertical(Hex(0xb2ff59), Hex(0x2e9e34), 4, 60), 2.5f);
  cat.AddSprite("Arrow", arrow);
}

// ---- Menu pictures -------------------------------------------------------------------------

struct Scene {
  // skyBottom also tints the far row of buildings in Street, so it sets the haze as well as the
  // sky.
  Rgba skyTop, skyBottom;
  bool night = false;
  bool snow = false;
  bool rain = false;
  Rgba bus;
  // Feeds all of Street's random draws, so equal scenes give equal pictures.
  std::uint32_t seed = 1;
};

// Measures are in bus units, u back from the front and v up from the ground. With x = 196 and
// scale 1.05, the rear at u = 120 lands at 196 - 126 = 70.
void SideBus(Canvas& c, float x, float y, float scale, Rgba body) {
  // (x, y) is the bus's front bottom corner; it faces right.
  auto px = [&](float u) { return x - u * scale; };
  auto py = [&](float v) { return y - v * scale; };
  const float len = 120, h = 40;
  c.Fill(Box(px(len / 2), py(h / 2), len / 2 * scale, h / 2 * scale, 6 * scale), Glossy(body, py(h), py(0)));
  c.Fill(Box(px(len / 2), py(10), len / 2 * scale, 2 * scale), Shade(body, 0.6f));
  for (int w = 0; w < 6; ++w) {
    const float u = 18 + 16 * static_cast<float>(w);
    c.Fill(Box(px(u), py(28), 6.5f * scale, 7 * scale, 1.5f * scale), Hex(0x1f3550));
  }
  c.Fill(Box(px(5), py(25), 4 * scale, 13 * scale, 2 * scale), Hex(0x1f3550));             // windscreen
  c.Fill(Box(px(7), py(24), 1.2f * scale, 8 * scale, 0.5f * scale), Hex(0xffffff, 0.3f));  // glare
  // The door spans u 10 to 18 and the first window 11.5 to 24.5, so the door has to be filled
  // after the windows.
  c.Fill(Box(px(14), py(16), 4 * scale, 16 * scale, 1 * scale), Shade(body, 0.75f));       // door
  c.Fill(Circle(px(1.5f), py(6), 2 * scale), Hex(0xfff59d));                               // head lamp
  for (float u : {24.0f, 96.0f}) {
    c.Fill(Circle(px(u), py(0), 9 * scale), Hex(0x1b1b1e));
    c.Fill(Circle(px(u), py(0), 4.5f * scale), Hex(0xb0b7bf));
  }
}

// Paints from back to front: sky, buildings, road, bus, then snow or rain, which therefore falls
// in front of the bus.
Canvas Street(const Scene& s) {
  Canvas c(256, 128);
  c.Paint(Vertical(s.skyTop, s.skyBottom, 0, 84));
  // Stars draw from this generator before the buildings do, so switching night on changes the
  // skyline for the same seed. Snow and rain draw after them and leave the skyline alone.
  Rng rng(s.seed);
  if (s.night) {
    for (int i = 0; i < 40; ++i) {
      const float x = rng.Range(0, 256), y = rng.Range(0, 60), r = rng.Range(0.4f, 1.1f);
      c.Fill(Circle(x, y, r), Hex(0xffffff, 0.8f));
    }
    // Cutting a slightly shifted circle out of the disc leaves a crescent.
    c.Fill(Subtract(Circle(214, 22, 11), Circle(219, 18, 10)), Hex(0xfff8d6));
  } else if (!s.rain) {
    c.Fill(Circle(212, 24, 14), Hex(0xfff3b0, 0.9f));
  }
  // Two rows of buildings, the far one paler.
  for (int layer = 0; layer < 2; ++layer) {
    // Starts up to 10 pixels off the left edge, so the row does not always begin with a whole
    // building at the border.
    float x = -rng.Range(0, 10);
    while (x < 256) {
      const float w = rng.Range(16, 34), top = layer == 0 ? rng.Range(22, 50) : rng.Range(38, 64);
      Rgba wall = Hsv(rng.Range(190, 250), 0.2f, layer == 0 ? 0.55f : 0.4f);
      if (s.night) wall = Shade(wall, 0.45f);
      if (layer == 0) wall = Mix(wall, s.skyBottom, 0.45f);
      // Walls reach down to y = 86 and the pavement starts at 84, so the pavement hides their
      // lower edge.
      c.Fill(Box(x + w / 2, (top + 86) / 2, w / 2, (86 - top) / 2), wall);
      if (layer == 1) {
        for (float wy = top + 5; wy < 80; wy += 8) {
          for (float wx = x + 4; wx < x + w - 4; wx += 7) {
            // Draws one number for each window by day and by night, keeping the later draws in
            // step.
            const bool lit = s.night ? rng.Uniform() < 0.55f : rng.Uniform() < 0.9f;
            const Rgba glass = s.night ? (lit ? Hex(0xffd36b) : Hex(0x20283a)) : Hex(0xaed3ea, lit ? 0.85f : 0.5f);
            c.Fill(Box(wx + 1.5f, wy, 1.8f, 2.5f), glass);
          }
        }
      }
      x += w + rng.Range(1, 6);
    }
  }
  // Pavement, kerb and road.
  const Rgba pavement = s.snow ? Hex(0xeef3f8) : Hex(0x9a9a96);
  c.Fill(Box(128, 90, 130, 6), s.night ? Shade(pavement, 0.55f) : pavement);
  c.Fill(Box(128, 96.5f, 130, 1.5f), Hex(0x55575a));
  c.Fill(Box(128, 113, 130, 16), s.night ? Hex(0x23252a) : Hex(0x3d4046));
  for (float x = 6; x < 256; x += 36) c.Fill(Box(x + 9, 112, 9, 1.5f), Hex(0xf0f0f0, s.night ? 0.6f : 0.9f));
  if (s.snow) c.Fill(Box(128, 127, 130, 3), Hex(0xf4f8fb));
  SideBus(c, 196, 112, 1.05f, s.bus);
  if (s.night) c.Fill(Polygon({196, 104, 256, 96, 256, 118}), Hex(0xfff59d, 0.25f));  // headlight beam
  if (s.snow) {
    for (int i = 0; i < 70; ++i) {
      const float x = rng.Range(0, 256), y = rng.Range(0, 128), r = rng.Range(0.7f, 1.6f);
      c.Fill(Circle(x, y, r), Hex(0xffffff, 0.9f));
    }
  }
  if (s.rain) {
    for (int i = 0; i < 90; ++i) {
      const float x = rng.Range(0, 270), y = rng.Range(-10, 128);
      c.Fill(Segment(x, y, x - 3, y + 9, 0.5f), Hex(0xcfe3ff, 0.6f));
    }
  }
  return c;
}

// Sets only the sky, bus, seed and night flag; callers add rain or snow afterwards. A negative t
// that is not a multiple of 4 has a negative remainder and falls through to night.
Scene TimeOfDay(int t, Rgba bus, std::uint32_t seed) {
  Scene s;
  s.bus = bus;
  s.seed = seed;
  switch (t % 4) {
    case 0: s.skyTop = Hex(0x4a90d9), s.skyBottom = Hex(0xbfe3ff); break;                   // day
    case 1: s.skyTop = Hex(0xf7a35c), s.skyBottom = Hex(0xffe3a8); break;                   // morning
    case 2: s.skyTop = Hex(0x5b3a8c), s.skyBottom = Hex(0xff8a5c); break;                   // dusk
    default: s.skyTop = Hex(0x0a1230), s.skyBottom = Hex(0x26325e), s.night = true; break;  // night
  }
  return s;
}

// A numbered badge in the top left corner.
void Badge(Canvas& c, int number) {
  const std::string text = std::to_string(number);
  c.Fill(Circle(25, 26, 21), Hex(0x000000, 0.3f));
  c.Fill(Circle(24, 24, 20), Hex(0xffffff));
  c.Fill(Circle(24, 24, 17), Glossy(Hex(0xf57c00), 8, 40));
  // Numbers of two or more digits use the smaller text scale to fit the disc.
  DrawOutlinedText(c, text, 24, 24, text.size() > 1 ? 2.6f : 3.4f, Hex(0xffffff), Ink(), 1.2f);
}

// The level only moves the bus, 20 pixels for each step of level % 5; the seed decides the marked
// bay and the parked cars.
Canvas ParkingLot(int level, std::uint32_t seed) {
  Canvas c(256, 128);
  c.Paint([](float, float) { return Hex(0x44474d); });
  Rng rng(seed);
  // Bay 0 spans x = 20 to 47, where the badge's white disc reaches 44, so the count starts at 1.
  // Bays run to 7, and a higher target would leave none marked.
  const int target = 1 + rng.Below(7);  // never under the number badge
  for (int row = 0; row < 2; ++row) {
    const float top = row == 0 ? 6 : 86, bottom = top + 36;
    // Each row has its line on the outer side only, so the bays open onto the lane between y = 42
    // and 86.
    c.Fill(Box(128, row == 0 ? top : bottom, 120, 1.2f), Hex(0xf4f4f4));
    for (int b = 0; b <= 8; ++b)
      c.Fill(Box(20 + 27 * static_cast<float>(b), (top + bottom) / 2, 1.2f, 18), Hex(0xf4f4f4));
    for (int b = 0; b < 8; ++b) {
      const float cx = 33.5f + 27 * static_cast<float>(b), cy = (top + bottom) / 2;
      if (row == 0 && b == target) {
        c.Fill(Box(cx, cy, 11, 16, 2), Hex(0xffd600, 0.35f));
        c.Stroke(Box(cx, cy, 11, 16, 2), 2, Hex(0xffd600));
        DrawText(c, "P", cx, cy, 2.2f, Hex(0xffd600));
      } else if (rng.Uniform() < 0.7f) {
        const Rgba car = Hsv(rng.Range(0, 360), 0.65f, 0.85f);
        c.Fill(Box(cx + 1, cy + 1.5f, 9, 14, 4), Hex(0x000000, 0.35f));
        c.Fill(Box(cx, cy, 9, 14, 4), car);
        // The windscreen faces the lane in both rows: below the car's centre in the top row, above
        // it in the bottom one.
        c.Fill(Box(cx, cy + (row == 0 ? 6 : -6), 7, 3, 1.5f), Hex(0x1f3550));
        c.Fill(Box(cx, cy, 7, 4, 1.5f), Shade(car, 1.2f));
      }
    }
  }
  // The bus seen from above, on its way into the lot.
  const float bx = 60 + 20 * static_cast<float>(level % 5), by = 64;
  c.Fill(Box(bx + 1.5f, by + 2, 44, 11, 4), Hex(0x000000, 0.35f));
  c.Fill(Box(bx, by, 44, 11, 4), Glossy(Hex(0xf2b705), by - 11, by + 11));
  c.Fill(Box(bx + 40, by, 3, 9, 1.5f), Hex(0x1f3550));
  for (int v = 0; v < 3; ++v) c.Fill(Box(bx - 24 + 18 * static_cast<float>(v), by, 6, 6, 1.5f), Hex(0xe0a800));
  return c;
}

void AddMenu(Catalogue& cat) {
  const Rgba buses[] = {Hex(0xf2b705), Hex(0xd32f2f), Hex(0x1e88e5), Hex(0x43a047), Hex(0xfb8c00), Hex(0x8e24aa)};
  for (int i = 0; i < 4; ++i) {
    // Slide 3 borrows the day scene and then swaps in a snowy sky.
    Scene s = TimeOfDay(i == 3 ? 0 : i, buses[i], 100 + static_cast<std::uint32_t>(i));
    if (i == 3) {
      s.snow = true;
      s.skyTop = Hex(0x9fb4c8);
      s.skyBottom = Hex(0xe6eef5);
    }
    // Replaces the dusk scene with night, using the same bus and seed 102. It overwrites the whole
    // scene, so changes meant for slide 2 belong after it.
    if (i == 2) s = TimeOfDay(3, buses[i], 102);
    cat.AddSprite("Slide" + std::to_string(i), Street(s), true);
  }
  {
    Canvas city = Street(TimeOfDay(0, buses[0], 200));
    Badge(city, 1);
    cat.AddSprite("ModePic0", city, true);
    Canvas lot = ParkingLot(0, 201);
    Badge(lot, 2);
    cat.AddSprite("ModePic1", lot, true);
    Scene wet = TimeOfDay(2, buses[2], 202);
    wet.rain = true;
    // These greys replace the dusk sky, leaving only the bus and seed from TimeOfDay.
    wet.skyTop = Hex(0x3a4250);
    wet.skyBottom = Hex(0x7b8794);
    Canvas rainy = Street(wet);
    Badge(rainy, 3);
    cat.AddSprite("ModePic2", rainy, true);
  }
  for (int i = 0; i < 12; ++i) {
    // The sky repeats every 4 levels and the bus colour every 6, so the divisor must match the
    // size of buses. Rain falls on dusk levels 6 and 10 and snow on morning level 9; the badge
    // shows i + 1.
    Scene s = TimeOfDay(i, buses[i % 6], 300 + static_cast<std::uint32_t>(i));
    s.rain = i == 6 || i == 10;
    s.snow = i == 9;
    Canvas c = Street(s);
    Badge(c, i + 1);
    cat.AddSprite("LevelPic" + std::to_string(i), c, true);
  }
  for (int i = 0; i < 10; ++i) {
    Canvas c = ParkingLot(i, 400 + static_cast<std::uint32_t>(i));
    Badge(c, i + 1);
    cat.AddSprite("ParkPic" + std::to_string(i), c, true);
  }
}

}  // namespace

void AddWorldPictures(Catalogue& catalogue) {
  AddWorld(catalogue);
  AddEffects(catalogue);
}

void AddMenuPictures(Catalogue& catalogue) { AddMenu(catalogue); }

}  // namespace assetgen
