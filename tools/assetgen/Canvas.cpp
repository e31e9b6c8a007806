/*
 * Draws by sampling functions instead of tracing outlines. A shape is a closure giving the signed
 * distance at a point, and the combinators wrap such closures in new ones. Fill asks the finished
 * shape at each pixel centre, turns the distance into coverage and passes the pattern's colour to
 * Blend, which lays it over the stored pixel. Later calls therefore cover earlier ones, so the
 * order of calls is the order of layers. Pixels stay premultiplied floats until At divides the
 * alpha out again, and Bytes reads through At.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
}  // namespace

Rgba Hex(std::uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float factor) {
  if (factor <= 1) return {c.r * factor, c.g * factor, c.b * factor, c.a};
  // The excess over 1 is the way to go towards white: with factor 1.35 a channel of 0.2 becomes
  // 0.2 + 0.8 * 0.35 = 0.48, and from 2 upwards the result is white.
  const float t = std::min(factor - 1.0f, 1.0f);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba WithAlpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }

Rgba Hsv(float hue, float s, float v) {
  // The inner fmod keeps the sign, so a full turn is added and wrapped again: -30 becomes 330,
  // which is 5.5 in sixths of the wheel.
  const float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
  const float c = v * s;
  // The middle channel rises and falls within each pair of sectors: hue 90 gives h = 1.5 and x = c
  // / 2, so full saturation and value yield (0.5, 1, 0).
  const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  const float m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 4) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    // The fill is multiplied by its alpha here because Blend and At both take the stored colour as
    // premultiplied.
    pixels_[i] = fill.r * fill.a;
    pixels_[i + 1] = fill.g * fill.a;
    pixels_[i + 2] = fill.b * fill.a;
    pixels_[i + 3] = fill.a;
  }
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  const float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &pixels_[static_cast<std::size_t>(y * width_ + x) * 4];
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void Canvas::Paint(const Pattern& pattern) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      Blend(x, y, pattern(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 1);
}

void Canvas::Fill(const Shape& s, const Pattern& pattern) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The edge is a ramp one pixel wide: distance -0.5 covers fully, 0 covers half and 0.5
      // nothing. This holds only while the shape's values are in pixels near its edge.
      const float coverage = Clamp01(0.5f - s(px, py));
      if (coverage > 0) Blend(x, y, pattern(px, py), coverage);
    }
  }
}

void Canvas::Fill(const Shape& s, Rgba colour) {
  Fill(s, [colour](float, float) { return colour; });
}

void Canvas::Stroke(const Shape& s, float width, Rgba colour) {
  const float half = width / 2;
  // Folding the distance turns the edge into a band: with width 4, the old edge gets -2 and points
  // 2 pixels to either side get 0.
  Fill([s, half](float x, float y) { return std::fabs(s(x, y)) - half; }, colour);
}

Rgba Canvas::At(int x, int y) const {
  const float* p = &pixels_[static_cast<std::size_t>(y * width_ + x) * 4];
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would give NaN.
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<std::uint8_t> Canvas::Bytes(int channels) const {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width_ * height_ * channels));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba c = At(x, y);
      out.push_back(Byte(c.r));
      out.push_back(Byte(c.g));
      out.push_back(Byte(c.b));
      // With 3 channels the alpha is dropped after At has divided it out, so a translucent pixel
      // is written at its full colour.
      if (channels == 4) out.push_back(Byte(c.a));
    }
  }
  return out;
}

namespace shape {

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape Ring(float cx, float cy, float r, float thickness) {
  // With r 10 and thickness 4 the ring spans radii 8 to 12; a point at 13 gets 3 - 2 = 1.
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2; };
}

Shape Box(float cx, float cy, float hw, float hh, float round) {
  return [=](float x, float y) {
    // Measures from a core box shrunk by the rounding, which is taken off again at the end. For
    // half sizes 10 and 5 and round 2, the middle of the right edge gives qx = 2 and qy = -3, so 2
    // + 0 - 2 = 0. The rounding should not exceed either half size.
    const float qx = std::fabs(x - cx) - hw + round, qy = std::fabs(y - cy) - hh + round;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
  };
}

Shape Segment(float ax, float ay, float bx, float by, float radius) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Clamping to the ends gives round caps; equal ends would divide by zero, so they use t = 0
    // and form a circle.
    const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - radius;
  };
}

Shape Polygon(std::vector<float> xy) {
  return [xy = std::move(xy)](float x, float y) {
    const std::size_t n = xy.size() / 2;
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last corner, which closes the outline. With no corners the loop
    // is skipped and every point counts as far outside.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const float len2 = ex * ex + ey * ey;
      const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
      // Counts edges crossed to the right of the point; an odd count means inside. The uneven
      // comparison counts a shared corner once and skips level edges, which would divide by zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape RegularPolygon(float cx, float cy, float r, int sides, float turn) {
  std::vector<float> xy;
  for (int i = 0; i < sides; ++i) {
    // The -90 puts the first corner straight up, as y grows downwards: four sides give top, right,
    // bottom, left.
    const float a = (turn - 90.0f + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * kDegrees;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  return Polygon(std::move(xy));
}

Shape Star(float cx, float cy, float outer, float inner, int points, float turn) {
  std::vector<float> xy;
  for (int i = 0; i < points * 2; ++i) {
    const float a = (turn - 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kDegrees;
    const float r = i % 2 == 0 ? outer : inner;
    xy.push_back(cx + r * std::cos(a));
    xy.push_back(cy + r * std::sin(a));
  }
  return Polygon(std::move(xy));
}

Shape Arc(float cx, float cy, float r, float thickness, float from, float to) {
  const float ax = cx + r * std::cos(from * kDegrees), ay = cy + r * std::sin(from * kDegrees);
  const float bx = cx + r * std::cos(to * kDegrees), by = cy + r * std::sin(to * kDegrees);
  return [=](float x, float y) {
    // atan2 stays within -180..180, so the angle is raised by full turns to reach the range: for
    // an arc from 180 to 360, straight up is -90 and becomes 270. It is never lowered, so from
    // belongs at -180 or above.
    float a = std::atan2(y - cy, x - cx) / kDegrees;
    while (a < from) a += 360;
    if (a <= to) return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2;
    // Past either end the nearest end point counts, which rounds the caps.
    const float end = std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by));
    return end - thickness / 2;
  };
}

Shape Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](float x, float y) {
    // An empty list keeps this large distance and so covers nothing.
    float d = 1e9f;
    for (const Shape& s : shapes) d = std::min(d, s(x, y));
    return d;
  };
}

Shape Subtract(Shape a, Shape b) {
  // Negating b swaps its inside and outside, so only points in a and out of b stay negative.
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Grow(Shape a, float by) {
  return [a = std::move(a), by](float x, float y) { return a(x, y) - by; };
}

Shape Turn(Shape a, float cx, float cy, float degrees) {
  // The sample point is turned back instead of the shape forward, hence the minus. Positive
  // degrees appear clockwise: after 90, what lay to the right shows below.
  const float c = std::cos(-degrees * kDegrees), s = std::sin(-degrees * kDegrees);
  return [a = std::move(a), cx, cy, c, s](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
  };
}

Shape Move(Shape a, float dx, float dy) {
  return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

}  // namespace shape

}  // namespace assetgen
