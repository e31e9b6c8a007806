#pragma once
#include <cmath>
#include <cstring>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// Y is up, Z is forward, X is right (a left-handed frame, as the content is authored).
struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3, Vec3) = default;
};

constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
inline Vec3 Normalized(Vec3 a) {
  float len = Length(a);
  return len > 1e-6f ? a / len : Vec3{};
}
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// The same vector on the ground plane: its height dropped.
constexpr Vec3 Flat(Vec3 a) { return {a.x, 0, a.z}; }
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float len = Length(d);
  if (len <= maxStep || len < 1e-6f) return to;
  return from + d / len * maxStep;
}
inline bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return Length(a - b) <= eps; }

// Bit for bit, for values kept while their inputs stay as they were: a value set again is the
// same (a NaN too), while -0 and +0 are not.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

// A colour with channels in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
  // From four 8-bit channels, each divided by 255.
  static constexpr Color Bytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
};

// A rotation. Euler angles are degrees applied about Z, then X, then Y.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float x, float y, float z) { return Euler({x, y, z}); }
  // Faces `forward` with `up` kept as close to up as it can be.
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

  Vec3 EulerAngles() const;  // each in [0, 360)
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;

  // Inline: the frame turns points and composes rotations thousands of times.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
  }
  friend constexpr bool operator==(Quat, Quat) = default;
};

inline Quat Quat::Normalized() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-9f) return {};
  return {x / len, y / len, z / len, w / len};
}

float Angle(Quat a, Quat b);  // degrees between two rotations
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// An angle brought into (-180, 180].
float WrapAngle(float degrees);

}  // namespace engine
