#pragma once
// Column-major 4x4 matrices for the renderer, in the scene's left-handed frame (Y up, Z forward).
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace backends::gles {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  engine::Vec3 Point(engine::Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // Determinant of the upper 3x3: negative for a mirrored object.
  float Det3() const {
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  }
};

// Translation * rotation * scale.
inline Mat4 Trs(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
  const engine::Vec3 x = q * engine::Vec3{1, 0, 0};
  const engine::Vec3 y = q * engine::Vec3{0, 1, 0};
  const engine::Vec3 z = q * engine::Vec3{0, 0, 1};
  Mat4 r;
  r.m = {x.x * s.x, x.y * s.x, x.z * s.x, 0, y.x * s.y, y.y * s.y, y.z * s.y, 0,
         z.x * s.z, z.y * s.z, z.z * s.z, 0, t.x,       t.y,       t.z,       1};
  return r;
}

// World to the view of an eye at `pos` with rotation `q` (looking along its +Z).
inline Mat4 ViewOf(engine::Vec3 pos, engine::Quat q) {
  const engine::Vec3 x = q * engine::Vec3{1, 0, 0};
  const engine::Vec3 y = q * engine::Vec3{0, 1, 0};
  const engine::Vec3 z = q * engine::Vec3{0, 0, 1};
  Mat4 r;
  r.m = {x.x,
         y.x,
         z.x,
         0,
         x.y,
         y.y,
         z.y,
         0,
         x.z,
         y.z,
         z.z,
         0,
         -engine::Dot(x, pos),
         -engine::Dot(y, pos),
         -engine::Dot(z, pos),
         1};
  return r;
}

// Perspective for a view looking along +Z: depth near..far maps to -1..1.
inline Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovYDegrees * engine::kDegToRad * 0.5f);
  Mat4 r;
  r.m = {f / aspect,
         0,
         0,
         0,
         0,
         f,
         0,
         0,
         0,
         0,
         (farZ + nearZ) / (farZ - nearZ),
         1,
         0,
         0,
         -2 * farZ * nearZ / (farZ - nearZ),
         0};
  return r;
}

// The same projection seen in a mirror: left and right swap on the screen (and with them the
// winding of every triangle).
inline Mat4 MirroredX(Mat4 projection) {
  for (int c = 0; c < 4; ++c) projection.at(0, c) = -projection.at(0, c);
  return projection;
}

// Orthographic box of half sizes hx, hy around the view axis, depth nearZ..farZ.
inline Mat4 Ortho(float hx, float hy, float nearZ, float farZ) {
  Mat4 r;
  r.m = {1 / hx, 0, 0, 0, 0, 1 / hy, 0, 0, 0, 0, 2 / (farZ - nearZ), 0, 0, 0, -(farZ + nearZ) / (farZ - nearZ), 1};
  return r;
}

// The normal matrix (inverse transpose of the upper 3x3), column major, for a shader's mat3.
inline std::array<float, 9> NormalMatrix(const Mat4& m) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) det = 1e-12f;
  const float k = 1 / det;
  // The inverse is the adjugate (the cofactors transposed) over det; its transpose is the
  // cofactor matrix over det. Stored by columns:
  return {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
}

}  // namespace backends::gles
