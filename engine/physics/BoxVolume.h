#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Obb.h"

namespace engine {

class PhysicsBody;

// A box on its object, solid or trigger: a station's stop zone, a toll booth, a wall, the bus
// itself. In world space it is oriented and scaled by its object's transform. It belongs to
// the PhysicsBody on its own object or, failing that, its nearest ancestor with one. The
// behaviour's enabled flag switches it on and off; disabling it, deactivating its object or
// destroying it ends its pairs silently (see PhysicsWorld).
class BoxVolume : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "BoxVolume";
  static void Describe(TypeBuilder<BoxVolume>& t) {
    t.Field("center", &BoxVolume::center).Field("size", &BoxVolume::size).Field("isTrigger", &BoxVolume::isTrigger);
  }

  Vec3 center;         // in the object's local space
  Vec3 size{1, 1, 1};  // in the object's local space (the sign is ignored)
  bool isTrigger = false;

  // The box as it stands now (kept while the object and the fields stay as they are).
  Obb WorldBox() const;
  PhysicsBody* AttachedBody() const;

  void OnEnable() override;
  void OnDisable() override;

private:
  friend class PhysicsWorld;
  int slot_ = -1;  // its place in the run's PhysicsWorld while enabled
  // The last box worked out, and what it was worked out from.
  mutable Obb box_;
  mutable Vec3 boxCenter_, boxSize_;
  mutable std::uint64_t boxStamp_ = 0;
  mutable bool hasBox_ = false;
};

}  // namespace engine
