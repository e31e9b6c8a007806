#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of an object, local to its parent.
//
// The world position, rotation and scale are worked out when first asked for and kept until
// this object's or an ancestor's local pose or parent changes. A change walks down only to
// the descendants whose world pose has been asked for since their last change, so moving an
// object whose children nobody reads costs nothing more.
class Transform {
public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { Assign(localPosition_, p); }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { Assign(localRotation_, q.Normalized()); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { Assign(localScale_, s); }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { Assign(localRotation_, Quat::Euler(degrees)); }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  void Translate(Vec3 delta) { SetPosition(Position() + delta); }  // in world space
  void Rotate(Vec3 eulerDegrees) { Assign(localRotation_, (localRotation_ * Quat::Euler(eulerDegrees)).Normalized()); }
  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

  SceneObject& Object() const { return owner_; }

  // A number that changes whenever the world pose may have changed (this object's or an
  // ancestor's local pose, or a parent), from the first time it is asked for: a reader that
  // keeps something worked out from the world pose compares it to know when to work it out
  // again.
  std::uint64_t WorldStamp() const {
    if (!watched_) Watch();
    return stamp_;
  }

private:
  friend class SceneObject;  // a new parent changes the world pose

  const Transform* ParentTransform() const;
  // Bitwise, so that setting the same value again (an animation's pose each frame) keeps
  // what was worked out, while -0 and +0 or two NaNs still count as different values.
  template <class T>
  void Assign(T& field, const T& value);
  void Changed();
  void Watch() const;

  SceneObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  // What was worked out of the world pose, and since when.
  mutable Vec3 position_;
  mutable Quat rotation_;
  mutable Vec3 scale_;
  mutable std::uint64_t stamp_ = 0;
  mutable bool hasPosition_ = false, hasRotation_ = false, hasScale_ = false;
  // Something of this object's or a descendant's world pose was worked out or its stamp read
  // since its last change; an ancestor of a watched object is watched too.
  mutable bool watched_ = false;
};

template <class T>
void Transform::Assign(T& field, const T& value) {
  static_assert(sizeof(T) % sizeof(float) == 0, "compared bitwise: no padding");
  if (SameBits(field, value)) return;
  field = value;
  // Its own world position, rotation and scale each come of one local field (and the
  // parent's pose): a turn keeps the world position worked out, a move the rotation.
  const void* changed = &field;
  const bool position = hasPosition_ && changed != &localPosition_;
  const bool rotation = hasRotation_ && changed != &localRotation_;
  const bool scale = hasScale_ && changed != &localScale_;
  Changed();
  hasPosition_ = position;
  hasRotation_ = rotation;
  hasScale_ = scale;
}

}  // namespace engine
