// Widget backgrounds, icons, driving controls, toggles and road signs.
#include <cmath>
#include <numbers>
#include <string>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Font.h"

namespace assetgen {

namespace {

// Needed only to turn the radians of atan2 into a fraction of a turn; the shapes below take their
// angles in degrees.
constexpr float kPi = std::numbers::pi_v<float>;
using namespace shape;

// A button plate with a light top half, a darker rim and transparent corners.
Canvas Plate(int w, int h, float round, Rgba colour, Rgba border) {
  Canvas c(w, h);
  const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
  // On a 192x64 button hh is 29, so the plate spans y 3 to 61 and its dark copy, two lower, ends
  // at 63, still on the canvas.
  const float hw = cx - 2, hh = cy - 3;
  c.Fill(Box(cx, cy + 2, hw, hh, round), Hex(0x000000, 0.35f));  // the plate's edge below
  c.Fill(Box(cx, cy, hw, hh, round), border);
  // The face is inset by 3 and its radius shrinks by the same 3, which keeps the rim equally wide
  // round the corners.
  c.Fill(Box(cx, cy, hw - 3, hh - 3, round - 3), Vertical(Shade(colour, 1.3f), Shade(colour, 0.9f), 3, 2 * cy - 3));
  // With hh 29 the gloss runs from about y 8 to 30, ending just above the middle at 32. The max
  // keeps its radius at 2 or more on plates with small corners.
  c.Fill(Box(cx, cy - hh * 0.45f, hw - 8, hh * 0.38f, std::max(round - 6, 2.0f)), Hex(0xffffff, 0.22f));
  return c;
}

// A right-pointing arrow made of a bar and a head, centred on (cx, cy).
Shape ArrowRight(float cx, float cy, float len, float thick) {
  // The bar ends where the head begins, so the whole arrow spans cx - len / 2 to cx + len / 2 and
  // stays centred when turned about (cx, cy). With len 76 at 64 it runs from 26 to 102, the head
  // taking the last 34.2.
  const float head = len * 0.45f;
  return Union(
      Box(cx - head / 2, cy, (len - head) / 2, thick / 2),
      Polygon({cx + len / 2 - head, cy - thick * 1.4f, cx + len / 2, cy, cx + len / 2 - head, cy + thick * 1.4f}));
}

// Two strokes share the tip at (cx + size / 2, cy), so 0 degrees points right and 180 left. The
// result is size wide but twice size high, before the stroke's thickness.
Shape Chevron(float cx, float cy, float size, float thick, float degrees) {
  return Turn(Union(Segment(cx - size / 2, cy - size, cx + size / 2, cy, thick),
                    Segment(cx + size / 2, cy, cx - size / 2, cy + size, thick)),
              cx, cy, degrees);
}

Shape Gear(float cx, float cy, float r, int teeth) {
  std::vector<Shape> parts{Circle(cx, cy, r * 0.78f)};
  // Each tooth is built at the top and turned into place, 45 degrees apart for 8 teeth. It reaches
  // from 0.62 r to 1.02 r, so it overlaps the 0.78 r disc and leaves no gap at its root.
  for (int t = 0; t < teeth; ++t)
    parts.push_back(Turn(Box(cx, cy - r * 0.82f, r * 0.17f, r * 0.2f, 2), cx, cy,
                         360.0f * static_cast<float>(t) / static_cast<float>(teeth)));
  // The hole is cut after the union; its 0.32 r stays clear of the teeth, which start at 0.62 r.
  return Subtract(Union(std::move(parts)), Circle(cx, cy, r * 0.32f));
}

// The box reaches to cx - 0.33 s and the cone starts at cx - 0.4 s, so the two overlap. The cone
// ends at cx + 0.1 s, which leaves the right side free for Waves.
Shape Speaker(float cx, float cy, float s) {
  return Union(Box(cx - s * 0.55f, cy, s * 0.22f, s * 0.28f, 2),
               Polygon({cx - s * 0.4f, cy - s * 0.28f, cx + s * 0.1f, cy - s * 0.7f, cx + s * 0.1f, cy + s * 0.7f,
                        cx - s * 0.4f, cy + s * 0.28f}));
}

// The head, stem and flag overlap to form one shape: the head's right edge lies inside the stem,
// and the flag starts at the stem's top left corner.
Shape Note(float cx, float cy, float s) {
  return Union({Circle(cx - s * 0.3f, cy + s * 0.45f, s * 0.26f),
                Box(cx - s * 0.08f, cy - s * 0.1f, s * 0.07f, s * 0.55f),
                Polygon({cx - s * 0.15f, cy - s * 0.65f, cx + s * 0.5f, cy - s * 0.35f, cx + s * 0.5f, cy - s * 0.1f,
                         cx - s * 0.15f, cy - s * 0.35f})});
}

// Both arcs are centred on angle 0, which points right, so (cx, cy) belongs at the mouth of
// whatever makes the sound.
Shape Waves(float cx, float cy, float s) {
  return Union(Arc(cx, cy, s * 0.35f, s * 0.12f, -45, 45), Arc(cx, cy, s * 0.65f, s * 0.12f, -50, 50));
}

// Takes the side of a square canvas, not a centre: 64 gives a stroke from (12.8, 51.2) up to
// (51.2, 12.8).
Shape Slash(float s) { return Segment(s * 0.2f, s * 0.8f, s * 0.8f, s * 0.2f, s * 0.06f); }

void AddWidgets(Catalogue& cat) {
  cat.AddSprite("UiPanel", [] {
    Canvas c(128, 128);
    // Layers are painted back to front: shadow, rim, then a face 3 smaller on each side.
    // Reordering them would hide the face.
    c.Fill(Box(64, 65, 62, 61, 18), Hex(0x000000, 0.3f));
    c.Fill(Box(64, 64, 62, 61, 18), Hex(0x9fc4ff, 0.9f));
    c.Fill(Box(64, 64, 59, 58, 15), Vertical(Hex(0x24406e, 0.94f), Hex(0x132441, 0.94f), 6, 122));
    return c;
  }());
  cat.AddSprite("UiButton", Plate(192, 64, 22, Hex(0xe8edf3), Hex(0x5d6b7c)));
  cat.AddSprite("UiButtonGreen", Plate(192, 64, 22, Hex(0x43b649), Hex(0x1f6b24)));
  cat.AddSprite("UiButtonRed", Plate(192, 64, 22, Hex(0xe53935), Hex(0x8b1512)));
  cat.AddSprite("UiButtonBlue", Plate(192, 64, 22, Hex(0x1e88e5), Hex(0x0d4a8a)));
  cat.AddSprite("UiButtonOrange", Plate(192, 64, 22, Hex(0xfb8c00), Hex(0x9a4d00)));
  cat.AddSprite("UiRound", [] {
    Canvas c(64, 64);
    c.Fill(Circle(32, 33.5f, 30), Hex(0x000000, 0.35f));
    c.Fill(Circle(32, 32, 30), Hex(0x4a5563));
    c.Fill(Circle(32, 32, 27), Vertical(Hex(0xffffff), Hex(0xc9d2dc), 5, 59));
    return c;
  }());
  cat.AddSprite("UiBar", [] {
    Canvas c(256, 32);
    c.Fill(Box(128, 16, 126, 14, 14), Hex(0xdde6f0, 0.9f));
    c.Fill(Box(128, 16, 123, 11, 11), Hex(0x1a2230, 0.85f));
    return c;
  }());
  cat.AddSprite("UiBarFill", [] {
    Canvas c(256, 32);
    // Same canvas size and same inner box as the trough in UiBar, so the fill lies exactly over it
    // when the two are stacked. Change both together.
    c.Fill(Box(128, 16, 123, 11, 11), Vertical(Hex(0x9cf27a), Hex(0x2e9e34), 5, 27));
    c.Fill(Box(128, 11, 116, 3, 3), Hex(0xffffff, 0.35f));
    return c;
  }());
  cat.AddSprite("UiGaugeFill", [] {
    // A ring that turns from green through yellow to red clockwise from the top.
    Canvas c(128, 128);
    c.Fill(Ring(64, 64, 54, 14), [](float x, float y) {
      // Swapping the arguments and negating y measures the angle clockwise from the top, as y
      // grows downward: top 0, right 0.25, bottom 0.5. The left side comes out as -0.25 and is
      // lifted to 0.75 by the next line.
      float t = std::atan2(x - 64, -(y - 64)) / (2 * kPi);
      if (t < 0) t += 1;
      // Both halves give yellow at t = 0.5, so no seam shows at the bottom; red meets green only
      // at the top, where the ring starts and ends.
      return t < 0.5f ? Mix(Hex(0x43d14b), Hex(0xffd31a), t * 2) : Mix(Hex(0xffd31a), Hex(0xe8352a), t * 2 - 1);
    });
    return c;
  }());
  cat.AddSprite("UiSliderHandle", [] {
    Canvas c(48, 48);
    c.Fill(Circle(24, 25.5f, 20), Hex(0x000000, 0.35f));
    c.Fill(Circle(24, 24, 20), Hex(0x3f4b5a));
    c.Fill(Circle(24, 24, 17), Vertical(Hex(0xffffff), Hex(0xc7d0da), 7, 41));
    c.Fill(Circle(24, 24, 6), Hex(0x1e88e5));
    return c;
  }());
  cat.AddSprite("UiTitle", [] {
    // A ribbon banner with folded ends.
    Canvas c(256, 64);
    // side mirrors the tail, whose lower edge leans 8 outward. The tails come first so that the
    // banner, x 20 to 236, covers their inner parts.
    for (float side : {-1.0f, 1.0f}) {
      const float x = 128 + side * 110;
      c.Fill(Polygon({x - 18, 14, x + 18, 14, x + 18 + side * 8, 58, x - 18 + side * 8, 58}), Hex(0xb24a00));
    }
    c.Fill(Box(128, 30, 108, 24, 6), Hex(0x7a3300));
    c.Fill(Box(128, 30, 105, 21, 5), Vertical(Hex(0xffb74d), Hex(0xef6c00), 9, 51));
    c.Fill(Box(128, 18, 96, 4, 2), Hex(0xffffff, 0.3f));
    return c;
  }());
}

void AddIcons(Catalogue& cat) {
  const Rgba white = Hex(0xffffff);
  // Hands draw a fresh canvas and stores the result under the name. The auto parameter accepts
  // each lambda's own type, and the coordinates inside are pixels of the 64x64 default, with (32,
  // 32) in the middle.
  auto icon = [&](const char* name, auto draw, int w = 64, int h = 64) {
    Canvas c(w, h);
    draw(c);
    cat.AddSprite(name, c);
  };
  icon("UiLock", [](Canvas& c) {
    // Angles grow clockwise from the right, so 180 to 360 is the upper half. The arc ends at x 19
    // and 45, where the two posts carry it down into the body.
    Icon(c, Arc(32, 26, 13, 6, 180, 360), Hex(0xb0bec5));
    c.Fill(Box(19, 28, 3, 4), Hex(0xb0bec5));
    c.Fill(Box(45, 28, 3, 4), Hex(0xb0bec5));
    // The last two numbers are the shape's top and bottom, here 42 - 15 and 42 + 15; move or
    // resize the shape and they must follow.
    Icon(c, Box(32, 42, 19, 15, 5), Glossy(Hex(0xf5b301), 27, 57));
    c.Fill(Union(Circle(32, 39, 4.5f), Box(32, 46, 2, 6, 1)), Ink());
  });
  icon("UiCoin", [](Canvas& c) {
    Icon(c, Circle(32, 32, 26), Glossy(Hex(0xf4b400), 6, 58));
    c.Stroke(Circle(32, 32, 20), 2.5f, Hex(0xc17f00));
    DrawText(c, "$", 32, 32, 4, Hex(0xa86b00));
  });
  icon("UiStar", [](Canvas& c) { Icon(c, Star(32, 34, 28, 12, 5), Glossy(Hex(0xffc107), 6, 60)); });
  // Uses the same star as UiStar, so swapping the two pictures moves nothing on screen.
  icon("UiStarEmpty", [](Canvas& c) { Icon(c, Star(32, 34, 28, 12, 5), Hex(0x6d7785, 0.9f)); });
  icon("UiTick", [&](Canvas& c) {
    Icon(c, Circle(32, 32, 27), Glossy(Hex(0x2fa84f), 5, 59));
    // Both strokes share the point (28, 43), which joins them into one tick.
    c.Fill(Union(Segment(18, 33, 28, 43, 4), Segment(28, 43, 46, 22, 4)), white);
  });
  icon("UiClose", [&](Canvas& c) {
    Icon(c, Circle(32, 32, 27), Glossy(Hex(0xe53935), 5, 59));
    c.Fill(Union(Segment(21, 21, 43, 43, 4), Segment(43, 21, 21, 43, 4)), white);
  });
  icon("UiBack", [&](Canvas& c) { Icon(c, Turn(ArrowRight(32, 32, 46, 12), 32, 32, 180), white); });
  // Spans x 24 to 44 before thickness, and UiPrev 20 to 40, so the pair are mirror images about
  // the canvas centre.
  icon("UiNext", [&](Canvas& c) { Icon(c, Chevron(34, 32, 20, 5, 0), white); });
  icon("UiPrev", [&](Canvas& c) { Icon(c, Chevron(30, 32, 20, 5, 180), white); });
  icon("UiHome", [&](Canvas& c) {
    Icon(c, Union(Polygon({32, 8, 58, 32, 6, 32}), Box(32, 42, 18, 14, 2)), white);
    c.Fill(Box(32, 48, 6, 9, 2), Hex(0x1e88e5));
  });
  icon("UiPause", [&](Canvas& c) { Icon(c, Union(Box(22, 32, 7, 22, 3), Box(42, 32, 7, 22, 3)), white); });
  icon("UiPlay", [&](Canvas& c) { Icon(c, Grow(Polygon({20, 10, 52, 32, 20, 54}), 2), white); });
  icon("UiRestart", [&](Canvas& c) {
    // The arc leaves an 80 degree gap at the top. Its -60 degree end lies near (41.5, 16.5),
    // inside the triangle that makes it an arrow.
    Icon(c, Union(Arc(32, 33, 19, 7, -60, 220), Polygon({42, 4, 54, 20, 36, 24})), white);
  });
  icon("UiSettings", [](Canvas& c) { Icon(c, Gear(32, 32, 27, 8), Glossy(Hex(0x90a4ae), 5, 59)); });
  icon("UiGift", [](Canvas& c) {
    Icon(c, Box(32, 41, 22, 17, 3), Glossy(Hex(0xe53935), 24, 58));
    Icon(c, Box(32, 24, 25, 6, 2), Hex(0xef5350));
    // Drawn after the box and the lid because the ribbon runs over both, from y 21 to 59.
    c.Fill(Box(32, 40, 4, 19), Hex(0xffd54f));
    Icon(c, Union(Turn(Box(24, 13, 9, 5, 4), 24, 13, 25), Turn(Box(40, 13, 9, 5, 4), 40, 13, -25)), Hex(0xffd54f), 2);
  });
  icon("UiVideo", [&](Canvas& c) {
    Icon(c, Union(Box(26, 32, 20, 15, 4), Polygon({44, 32, 60, 20, 60, 44})), Glossy(Hex(0x8e24aa), 17, 47));
    c.Fill(Polygon({20, 24, 34, 32, 20, 40}), white);
  });
  icon("UiCart", [&](Canvas& c) {
    Icon(c,
         Union({Segment(4, 12, 13, 12, 3), Segment(13, 12, 20, 42, 3), Segment(20, 42, 50, 42, 3),
                Polygon({15, 18, 58, 18, 52, 36, 19, 36})}),
         white);
    Icon(c, Union(Circle(24, 52, 5), Circle(46, 52, 5)), white);
  });
}

void AddControls(Catalogue& cat) {
  const Rgba white = Hex(0xffffff);
  // Works like the helper in AddIcons, but the wheel and the pedals pass their own canvas size. It
  // calls draw before returning, so lambdas may capture locals and loop variables by reference.
  auto add = [&](const char* name, auto draw, int w = 64, int h = 64) {
    Canvas c(w, h);
    draw(c);
    cat.AddSprite(name, c);
  };
  add(
      "UiWheel",
      [](Canvas& c) {
        const Rgba grip = Hex(0x2b2f36), metal = Hex(0x9aa4b1);
        Icon(c, Ring(64, 64, 52, 14), Vertical(Hex(0x4a505a), grip, 4, 124), 3);
        Icon(c, Union({Circle(64, 64, 16), Box(64, 64, 46, 6, 3), Polygon({56, 70, 72, 70, 70, 112, 58, 112})}),
             Vertical(Hex(0x5a616c), grip, 50, 110), 2);
        c.Fill(Circle(64, 64, 9), metal);
        // A faint highlight along the top of the rim: it shares the ring's radius of 52 and spans
        // 70 degrees to each side of straight up.
        c.Fill(Arc(64, 64, 52, 3, 200, 340), Hex(0xffffff, 0.18f));
      },
      128, 128);
  add(
      "UiPedalGas",
      [](Canvas& c) {
        Icon(c, Box(32, 48, 20, 42, 8), Vertical(Hex(0x7b858f), Hex(0x3b4149), 6, 90));
        // Seven ribs from y 18 to 78, centred on the pedal's middle at 48; the brake has five,
        // from 32 to 72 about 52.
        for (int r = 0; r < 7; ++r) c.Fill(Box(32, 18 + 10 * static_cast<float>(r), 14, 2, 1), Hex(0x262a30));
      },
      64, 96);
  add(
      "UiPedalBrake",
      [](Canvas& c) {
        Icon(c, Box(32, 52, 28, 32, 10), Vertical(Hex(0x7b858f), Hex(0x3b4149), 20, 84));
        for (int r = 0; r < 5; ++r) c.Fill(Box(32, 32 + 10 * static_cast<float>(r), 22, 2, 1), Hex(0x262a30));
      },
      64, 96);
  // The order must match the turns below: the triangle points right and d adds 90 degrees
  // clockwise, so 1 is down, 2 left and 3 up.
  const char* arrows[] = {"UiArrowRight", "UiArrowDown", "UiArrowLeft", "UiArrowUp"};
  for (int d = 0; d < 4; ++d) {
    add(arrows[d], [&](Canvas& c) {
      c.Fill(Circle(32, 32, 30), Hex(0x10161e, 0.55f));
      c.Stroke(Circle(32, 32, 29), 2, Hex(0xffffff, 0.7f));
      Icon(c, Turn(Polygon({20, 16, 48, 32, 20, 48}), 32, 32, 90.0f * static_cast<float>(d)), white, 2);
    });
  }
  add("UiHorn", [&](Canvas& c) {
    Icon(c, Union(Box(14, 32, 6, 8, 2), Polygon({18, 26, 40, 12, 40, 52, 18, 38})), Hex(0xffc107));
    // The waves are centred at x 40, the open edge of the horn.
    Icon(c, Waves(40, 32, 30), white, 2);
  });
  add("UiEngine", [&](Canvas& c) {
    // A start key: a round head with a hole and a toothed blade.
    const Shape key = Union({Subtract(Circle(20, 32, 14), Circle(16, 32, 4)), Box(42, 32, 18, 4.5f, 1),
                             Box(52, 39, 3, 4), Box(44, 38, 2.5f, 3)});
    // The hole is subtracted from the round head alone, before the blade and teeth are joined on.
    // The gloss limits 18 and 46 are the head's top and bottom.
    Icon(c, key, Glossy(Hex(0xffca28), 18, 46));
  });
  add("UiDoor", [](Canvas& c) {
    // The bus's folding door: two leaves with tall windows.
    Icon(c, Box(32, 32, 24, 28, 4), Hex(0x455a64));
    // The leaves cover x 11.5 to 30.5 and 33.5 to 52.5, which leaves a 3 wide gap for the dark
    // seam drawn afterwards.
    for (float x : {21.0f, 43.0f}) {
      c.Fill(Box(x, 32, 9.5f, 25, 2), Hex(0xeceff1));
      c.Fill(Box(x, 26, 6, 16, 2), Hex(0x81d4fa));
    }
    c.Fill(Box(32, 34, 1, 25), Hex(0x263238));
  });
  add("UiCamera", [&](Canvas& c) {
    Icon(c, Union(Box(32, 36, 26, 18, 5), Box(24, 17, 9, 5, 2)), Glossy(Hex(0x546e7a), 14, 54));
    c.Fill(Circle(34, 36, 12), Ink());
    c.Fill(Circle(34, 36, 8), Hex(0x4fc3f7));
    c.Fill(Circle(31, 33, 2.5f), white);
  });
  add("UiFuel", [&](Canvas& c) {
    Icon(c,
         Union({Box(24, 36, 16, 24, 3), Segment(40, 20, 52, 26, 2.5f), Segment(52, 26, 52, 48, 2.5f),
                Segment(52, 48, 44, 50, 2.5f)}),
         Glossy(Hex(0xe53935), 12, 60));
    c.Fill(Box(24, 26, 10, 7, 2), white);
  });
  add("UiRadio", [&](Canvas& c) {
    // The aerial goes first so that the case, whose top is at y 20, covers its foot.
    Icon(c, Segment(16, 20, 44, 6, 1.8f), Hex(0xb0bec5), 2);
    Icon(c, Box(32, 38, 27, 18, 5), Glossy(Hex(0x00897b), 20, 56));
    c.Fill(Circle(20, 38, 10), Ink());
    // The radii are 3, 5.6 and 8.2, all inside the 10 wide dark disc.
    for (int r = 0; r < 3; ++r) c.Stroke(Circle(20, 38, 3 + 2.6f * static_cast<float>(r)), 1, Hex(0x80cbc4));
    c.Fill(Box(44, 32, 9, 4, 1), Hex(0xb2ff59));
    c.Fill(Circle(44, 45, 4), white);
  });
  add("UiNitro", [](Canvas& c) {
    // The triangle's base is as wide as the circle, 15 to 49, so the sides run into each other as
    // a flame. The inner flame repeats this with 23 to 41.
    const Shape outer = Union(Circle(32, 42, 17), Polygon({15, 40, 32, 2, 49, 40}));
    Icon(c, outer, Vertical(Hex(0xffeb3b), Hex(0xff5722), 6, 58));
    c.Fill(Union(Circle(32, 46, 9), Polygon({23, 45, 32, 22, 41, 45})), Vertical(Hex(0xffffff), Hex(0x4fc3f7), 22, 55));
  });
  add("UiMirror", [](Canvas& c) {
    Icon(c, Box(32, 12, 4, 8, 2), Hex(0x37474f));
    Icon(c, Box(32, 34, 28, 16, 10), Hex(0x37474f));
    c.Fill(Box(32, 34, 24, 12, 8), Vertical(Hex(0xb3e5fc), Hex(0x4f83a8), 22, 46));
    c.Fill(Polygon({14, 44, 30, 24, 38, 24, 22, 44}), Hex(0xffffff, 0.35f));
  });
}

void AddToggles(Catalogue& cat) {
  const Rgba white = Hex(0xffffff), red = Hex(0xe53935);
  struct Toggle {
    const char* name;
    bool music, on;
  };
  // Each on and off pair shares its base shape and position, so only the colour, the waves and the
  // slash change when a toggle flips.
  for (const Toggle t : {Toggle{"UiSoundOn", false, true}, Toggle{"UiSoundOff", false, false},
                         Toggle{"UiMusicOn", true, true}, Toggle{"UiMusicOff", true, false}}) {
    Canvas c(64, 64);
    if (t.music) {
      Icon(c, Note(30, 30, 40), t.on ? white : Hex(0xb0bec5));
    } else {
      Icon(c, Speaker(30, 32, 36), t.on ? white : Hex(0xb0bec5));
      // x 34 puts the waves at the cone's open edge, 30 + 0.1 * 36 = 33.6.
      if (t.on) Icon(c, Waves(34, 32, 36), white, 2);
    }
    // Last, so the slash crosses over the symbol.
    if (!t.on) Icon(c, Slash(64), red, 2);
    cat.AddSprite(t.name, c);
  }
}

// A sign plate with a white rim.
void SignPlate(Canvas& c, const Shape& s, Rgba colour) {
  // Layers shrink from 4 to 2.5 to 0 beyond the shape, which leaves a 1.5 dark edge and a 2.5
  // white rim. A shape therefore needs spare room: the square ends at 120, its edge at 124 and its
  // shadow at 126.5 on a 128 canvas.
  c.Fill(Move(Grow(s, 4), 1.5f, 2.5f), Hex(0x000000, 0.3f));
  c.Fill(Grow(s, 4), Hex(0x30343a));
  c.Fill(Grow(s, 2.5f), Hex(0xffffff));
  c.Fill(s, colour);
}

void AddSigns(Catalogue& cat) {
  const Rgba white = Hex(0xffffff), blue = Hex(0x1565c0), red = Hex(0xd32f2f), ink = Hex(0x1b1f24);
  auto sign = [&](const char* name, auto draw) {
    Canvas c(128, 128);
    draw(c);
    cat.AddSprite(name, c);
  };
  const Shape square = Box(64, 64, 56, 56, 12);
  sign("SignStation", [&](Canvas& c) {
    SignPlate(c, square, blue);
    BusFront(c, 64, 58, 30, white, blue);
  });
  sign("SignFuel", [&](Canvas& c) {
    SignPlate(c, square, blue);
    c.Fill(Box(64, 64, 40, 44, 6), white);
    c.Fill(
        Union({Box(56, 68, 18, 28, 3), Segment(74, 46, 88, 54, 3), Segment(88, 54, 88, 86, 3), Box(56, 98, 22, 4, 1)}),
        ink);
    c.Fill(Box(56, 56, 11, 9, 2), white);
  });
  sign("SignToll", [&](Canvas& c) {
    SignPlate(c, square, blue);
    DrawText(c, "TOLL", 64, 40, 4.2f, white);
    c.Fill(Circle(64, 84, 22), Hex(0xffc107));
    c.Stroke(Circle(64, 84, 17), 2, Hex(0xc17f00));
    DrawText(c, "$", 64, 84, 3.6f, Hex(0x8a5a00));
  });
  sign("SignPolice", [&](Canvas& c) {
    SignPlate(c, square, Hex(0x0d2b6b));
    c.Fill(Star(64, 54, 32, 17, 6), Hex(0xffd54f));
    // Repeats the plate's colour, so the disc looks like a hole in the star.
    c.Fill(Circle(64, 54, 11), Hex(0x0d2b6b));
    DrawText(c, "POLICE", 64, 98, 3.1f, white);
  });
  sign("SignRailway", [&](Canvas& c) {
    // The crossbuck: two crossed white boards edged red.
    for (float a : {40.0f, -40.0f}) {
      // Shadows and dark edges of both boards are laid down before either is coloured. In a single
      // loop the second board's dark edge would cut across the face of the first.
      const Shape board = Turn(Box(64, 64, 60, 11, 2), 64, 64, a);
      c.Fill(Move(Grow(board, 2), 1.5f, 2.5f), Hex(0x000000, 0.3f));
      c.Fill(Grow(board, 2), Hex(0x30343a));
    }
    for (float a : {40.0f, -40.0f}) {
      const Shape board = Turn(Box(64, 64, 60, 11, 2), 64, 64, a);
      c.Fill(board, red);
      // A negative growth shrinks the board by 4 on each side and leaves that much red showing as
      // its border.
      c.Fill(Grow(board, -4), white);
    }
  });
  sign("SignStop", [&](Canvas& c) {
    // Turning the octagon by 22.5 degrees, half of the 45 between corners, sets flat sides at the
    // top and bottom.
    SignPlate(c, RegularPolygon(64, 64, 58, 8, 22.5f), red);
    DrawText(c, "STOP", 64, 64, 5, white);
  });
  sign("SignParking", [&](Canvas& c) {
    SignPlate(c, square, blue);
    DrawText(c, "P", 64, 64, 12, white);
  });
  struct Arrow {
    const char* name;
    float turn;
  };
  // Turns are clockwise from pointing right, so -90 points up.
  for (const Arrow a : {Arrow{"SignArrowLeft", 180}, Arrow{"SignArrowRight", 0}, Arrow{"SignArrowStraight", -90}}) {
    sign(a.name, [&](Canvas& c) {
      SignPlate(c, Circle(64, 64, 56), blue);
      c.Fill(Turn(ArrowRight(64, 64, 76, 16), 64, 64, a.turn), white);
    });
  }
}

}  // namespace

// Fills the caller's catalogue with everything but the road signs, which need a separate call to
// AddSignPictures.
void AddUiPictures(Catalogue& catalogue) {
  AddWidgets(catalogue);
  AddIcons(catalogue);
  AddControls(catalogue);
  AddToggles(catalogue);
}

void AddSignPictures(Catalogue& catalogue) { AddSigns(catalogue); }

}  // namespace assetgen
