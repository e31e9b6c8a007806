#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = engine::Normalized(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {

// AngleAxis about a unit axis, which needs no normalising; no turn is the identity, as the sine
// of +0 is +0 and its cosine 1.
Quat AboutUnitAxis(float degrees, Vec3 n) {
  if (degrees == 0 && !std::signbit(degrees)) return {};
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The library's functions where their result is their argument, as the standard has them:
// asin of a zero, atan2 of a zero over a positive number.
float Asin(float v) { return v == 0 ? v : std::asin(v); }
float Atan2(float y, float x) { return y == 0 && x > 0 ? y : std::atan2(y, x); }

}  // namespace

// The same numbers as AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
Quat Quat::Euler(Vec3 d) {
  return AboutUnitAxis(d.y, {0, 1, 0}) * AboutUnitAxis(d.x, {1, 0, 0}) * AboutUnitAxis(d.z, {0, 0, 1});
}

namespace {
float Positive(float degrees) {
  // fmod is exact, and below one turn it is the angle itself.
  float a = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Inverse of Y * X * Z: read the rotated axes back.
  Quat q = Normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = Clamp(sinX, -1.0f, 1.0f);
  float ax, ay, az;
  if (std::fabs(sinX) > 0.9999f) {
    ax = std::copysign(90.0f, sinX);
    ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
    az = 0;
  } else {
    ax = Asin(sinX) * kRadToDeg;
    ay = Atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
    az = Atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
  }
  return {Positive(ax), Positive(ay), Positive(az)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = engine::Normalized(forward);
  if (Length(f) < 1e-6f) return {};
  Vec3 r = Cross(up, f);
  if (Length(r) < 1e-6f) r = Cross({0, 0, 1}, f);  // looking straight up or down
  r = engine::Normalized(r);
  Vec3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a <= -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

}  // namespace engine
