/*
 * Tests oriented boxes against each other and against rays by projecting them onto axes. Radius
 * gives a box's reach along a direction; the bounds, the overlap test and the push-out build on
 * it. RayDistance instead clips the ray between the box's three pairs of faces.
 */
#include "engine/physics/Obb.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Obb::Radius(Vec3 d) const {
  return half.x * std::fabs(Dot(axis[0], d)) + half.y * std::fabs(Dot(axis[1], d)) +
         half.z * std::fabs(Dot(axis[2], d));
}

Vec3 Obb::Min() const { return center - Vec3{Radius({1, 0, 0}), Radius({0, 1, 0}), Radius({0, 0, 1})}; }

Vec3 Obb::Max() const { return center + Vec3{Radius({1, 0, 0}), Radius({0, 1, 0}), Radius({0, 0, 1})}; }

bool Obb::Finite() const {
  auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  return finite(center) && finite(half) && finite(axis[0]) && finite(axis[1]) && finite(axis[2]);
}

namespace {
// Separated along `l` (any length) by more than margin.
bool SeparatedAlong(const Obb& a, const Obb& b, Vec3 l, float margin) {
  const float distance = std::fabs(Dot(b.center - a.center, l));
  // The distance and both radii grow with the length of `l`, so the margin is scaled to match and
  // `l` needs no normalising.
  return distance > a.Radius(l) + b.Radius(l) + margin * Length(l);
}
}  // namespace

bool Overlaps(const Obb& a, const Obb& b, float margin) {
  for (const Vec3& l : a.axis)
    if (SeparatedAlong(a, b, l, margin)) return false;
  for (const Vec3& l : b.axis)
    if (SeparatedAlong(a, b, l, margin)) return false;
  // Edge against edge; parallel edges give no new axis (the face axes cover them).
  for (const Vec3& ea : a.axis)
    for (const Vec3& eb : b.axis) {
      const Vec3 l = Cross(ea, eb);
      // For unit edges this is the squared sine of their angle; near zero the cross product is
      // mostly rounding.
      if (Dot(l, l) < 1e-10f) continue;
      if (SeparatedAlong(a, b, l, margin)) return false;
    }
  return true;
}

Vec3 GroundPushOut(const Obb& a, const Obb& b) {
  const Vec3 between = a.center - b.center;
  float best = 0;
  Vec3 bestDirection;
  bool found = false;
  auto consider = [&](Vec3 axis) {
    Vec3 n{axis.x, 0, axis.z};
    const float len = Length(n);
    if (len < 1e-3f) return;  // a vertical axis: no horizontal way out along it
    n = n / len;
    const float along = Dot(between, n);
    // Reaches of 1 and 2 with centres 2.5 apart overlap by 0.5, the length of the move that would
    // part them along `n`.
    const float depth = a.Radius(n) + b.Radius(n) - std::fabs(along);
    if (!found || depth < best) {
      found = true;
      best = depth;
      bestDirection = along >= 0 ? n : -n;
    }
  };
  for (const Vec3& axis : a.axis) consider(axis);
  for (const Vec3& axis : b.axis) consider(axis);
  if (!found || best <= 0) return {};
  return bestDirection * best;
}

std::optional<float> RayDistance(const Obb& box, Vec3 origin, Vec3 direction, float maxDistance) {
  float near = 0;
  float far = maxDistance;
  const Vec3 offset = origin - box.center;
  const float half[3] = {box.half.x, box.half.y, box.half.z};
  for (int k = 0; k < 3; ++k) {
    const float o = Dot(offset, box.axis[k]);
    const float d = Dot(direction, box.axis[k]);
    if (std::fabs(d) < 1e-9f) {
      // A ray parallel to these faces never crosses them, so it can hit only if it starts between
      // them.
      if (std::fabs(o) > half[k]) return std::nullopt;
      continue;
    }
    float t1 = (-half[k] - o) / d;
    float t2 = (half[k] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    // From 5 in front of a box of half extent 1, t1 is 4 and t2 is 6. A box behind gives a
    // negative t2, so far drops below near.
    near = std::max(near, t1);
    far = std::min(far, t2);
    if (near > far) return std::nullopt;
  }
  return near;
}

}  // namespace engine
