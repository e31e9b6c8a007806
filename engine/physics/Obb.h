#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace engine {

// An oriented box in world space: a centre, three unit axes and the half extent along each.
struct Obb {
  Vec3 center;
  Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 half;  // along axis[0], axis[1], axis[2]; never negative

  // Half the box's extent along a unit direction.
  float Radius(Vec3 direction) const;
  // The box's world-aligned bounds.
  Vec3 Min() const;
  Vec3 Max() const;
  bool Finite() const;
};

// True 3D overlap by the separating axis test. A positive margin also counts boxes that are
// up to that far apart (a contact that is resting, not penetrating).
bool Overlaps(const Obb& a, const Obb& b, float margin = 0);

// The shortest horizontal move of `a` that takes it out of `b` (driving happens on the ground
// plane, so nothing is ever pushed up or down). Only meaningful when the boxes overlap.
Vec3 GroundPushOut(const Obb& a, const Obb& b);

// Distance along a unit direction from origin to the box, if the ray reaches it within
// maxDistance. A ray that starts inside the box hits at 0.
std::optional<float> RayDistance(const Obb& box, Vec3 origin, Vec3 direction, float maxDistance);

}  // namespace engine
