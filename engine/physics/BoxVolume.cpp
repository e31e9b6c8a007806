/*
 * Turns a volume's local centre and size into an oriented world box, kept until the transform's
 * stamp or a field changes, and keeps the volume in the run's physics world while it is enabled.
 */
#include "engine/physics/BoxVolume.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Obb BoxVolume::WorldBox() const {
  const Transform& t = GetTransform();
  // Asking for the stamp also marks the transform as watched, so a later change of pose is sure to
  // alter it.
  const std::uint64_t stamp = t.WorldStamp();
  // Bitwise: a NaN field is the same field again, and -0 is not +0.
  if (hasBox_ && stamp == boxStamp_ && SameBits(boxCenter_, center) && SameBits(boxSize_, size)) return box_;
  const Quat r = t.Rotation();
  const Vec3 s = t.LossyScale();
  Obb box;
  box.center = t.TransformPoint(center);
  box.axis[0] = r * Vec3{1, 0, 0};
  box.axis[1] = r * Vec3{0, 1, 0};
  box.axis[2] = r * Vec3{0, 0, 1};
  // A mirrored scale must not give a negative half extent: size 2 at scale -3 gives 3.
  box.half = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
  box_ = box;
  boxCenter_ = center;
  boxSize_ = size;
  boxStamp_ = stamp;
  hasBox_ = true;
  return box;
}

PhysicsBody* BoxVolume::AttachedBody() const { return Object().GetInParent<PhysicsBody>(); }

void BoxVolume::OnEnable() { PhysicsWorld::Of(GetRuntime()).Add(*this); }

void BoxVolume::OnDisable() {
  if (PhysicsWorld* world = GetRuntime().Service<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace engine
