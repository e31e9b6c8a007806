// The renderer's matrices that need no context: a mirror camera's projection.
#include <gtest/gtest.h>

#include "backends/gles/GlMath.h"

namespace backends::gles {
namespace {

engine::Vec3 Clip(const Mat4& m, engine::Vec3 p) {
  const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
  const engine::Vec3 q = m.Point(p);
  return {q.x / w, q.y / w, q.z / w};
}

// Seen in a mirror, what is on the camera's right shows on the left of the picture, at the same
// height and depth, and every triangle's winding turns over (so the cull face must swap).
TEST(GlesMath, AMirroredProjectionSwapsLeftAndRightOnly) {
  const Mat4 plain = Perspective(40, 2, 0.2f, 200);
  const Mat4 mirror = MirroredX(plain);
  for (engine::Vec3 p : {engine::Vec3{3, 1, 10}, engine::Vec3{-5, -2, 40}, engine::Vec3{0.5f, 0, 1}}) {
    const engine::Vec3 a = Clip(plain, p), b = Clip(mirror, p);
    EXPECT_FLOAT_EQ(b.x, -a.x);
    EXPECT_FLOAT_EQ(b.y, a.y);
    EXPECT_FLOAT_EQ(b.z, a.z);
  }
  // Winding: the signed area of a triangle's clip-space corners changes sign.
  auto area = [](const Mat4& m) {
    const engine::Vec3 p0 = Clip(m, {0, 0, 10}), p1 = Clip(m, {1, 0, 10}), p2 = Clip(m, {0, 1, 10});
    return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  };
  EXPECT_GT(area(plain) * -area(mirror), 0);
  EXPECT_EQ(MirroredX(mirror).m, plain.m) << "twice mirrored is plain";
}

}  // namespace
}  // namespace backends::gles
