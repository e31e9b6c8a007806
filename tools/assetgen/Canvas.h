#pragma once
// A small drawing surface for the generated pictures. Shapes are distance functions (negative
// inside), so every edge is smooth without any drawing library.
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

// A colour with straight alpha, each channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba Hex(std::uint32_t rgb, float alpha = 1);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);  // darker below 1, lighter above
Rgba WithAlpha(Rgba c, float alpha);
Rgba Hsv(float hueDegrees, float saturation, float value);

using Shape = std::function<float(float x, float y)>;
using Pattern = std::function<Rgba(float x, float y)>;

class Canvas {
public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Every pixel gets the pattern's colour, laid over what is there.
  void Paint(const Pattern& pattern);
  // The inside of the shape gets the colour (or the pattern), its edge antialiased.
  void Fill(const Shape& shape, Rgba colour);
  void Fill(const Shape& shape, const Pattern& pattern);
  // The shape's outline of the given width, centred on its edge.
  void Stroke(const Shape& shape, float width, Rgba colour);

  Rgba At(int x, int y) const;
  // Rows top to bottom, 4 (RGBA) or 3 (RGB) bytes a pixel.
  std::vector<std::uint8_t> Bytes(int channels) const;

private:
  void Blend(int x, int y, Rgba c, float coverage);

  int width_;
  int height_;
  std::vector<float> pixels_;  // premultiplied RGBA
};

// Shapes. Coordinates are pixels from the top left corner.
namespace shape {
Shape Circle(float cx, float cy, float r);
Shape Ring(float cx, float cy, float r, float thickness);
Shape Box(float cx, float cy, float halfWidth, float halfHeight, float round = 0);
Shape Segment(float ax, float ay, float bx, float by, float radius);
Shape Polygon(std::vector<float> xy);  // x0, y0, x1, y1, ...
Shape RegularPolygon(float cx, float cy, float r, int sides, float turnDegrees = 0);
Shape Star(float cx, float cy, float outer, float inner, int points, float turnDegrees = 0);
// An arc of a ring from one angle to another (degrees, 0 pointing right, growing clockwise).
Shape Arc(float cx, float cy, float r, float thickness, float fromDegrees, float toDegrees);
Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> shapes);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape a, float by);
Shape Turn(Shape a, float cx, float cy, float degrees);
Shape Move(Shape a, float dx, float dy);
}  // namespace shape

}  // namespace assetgen
