#pragma once
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of an object, local to its parent.
class Transform {
public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::Euler(degrees); }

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
  void Rotate(Vec3 eulerDegrees) { localRotation_ = (localRotation_ * Quat::Euler(eulerDegrees)).Normalized(); }
  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

  SceneObject& Object() const { return owner_; }

private:
  const Transform* ParentTransform() const;

  SceneObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
