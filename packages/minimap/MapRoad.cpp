/*
 * Converts road points to world space and tests the road's layer against a camera mask.
 */
#include "packages/minimap/MapRoad.h"

#include "engine/core/SceneObject.h"

namespace packages {

engine::Vec3 MapRoad::WorldPoint(std::size_t index) const {
  // An index past the end gives the object's own position.
  if (index >= points.size()) return GetTransform().Position();
  return GetTransform().TransformPoint(points[index]);
}

bool MapRoad::VisibleTo(int cullingMask) const {
  if (layer < 0 || layer >= 32) return false;
  return (static_cast<unsigned>(cullingMask) >> static_cast<unsigned>(layer) & 1u) != 0;
}

}  // namespace packages
