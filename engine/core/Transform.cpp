#include "engine/core/Transform.h"

#include <cstdint>
#include <cstring>

#include "engine/core/SceneObject.h"

namespace engine {

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

namespace {
// Turning by the identity adds only zeros to each coordinate, which leaves a finite non-zero
// one as it was; a zero (its sign) or a non-finite one goes through the full product.
bool TurnsToItself(Quat q, Vec3 v) {
  static constexpr Quat kIdentity{};
  if (!SameBits(q, kIdentity)) return false;  // -0 parts go the long way too
  // Finite and not zero: the magnitude's bits, less one, below those of infinity less one.
  auto plain = [](float c) -> std::uint32_t {
    std::uint32_t bits;
    std::memcpy(&bits, &c, sizeof bits);  // the browser's library has no bit_cast
    return (bits & 0x7fffffffu) - 1u < 0x7f7fffffu;
  };
  return (plain(v.x) & plain(v.y) & plain(v.z)) != 0;  // no branch a coordinate
}
}  // namespace

// Up the line of parents in a loop, each step as the plain formula gives it, bit for bit: most
// grouping objects above a car or a sign are not turned.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->ParentTransform()) {
    const Vec3 scaled = Scale(t->localScale_, p);
    p = t->localPosition_ + (TurnsToItself(t->localRotation_, scaled) ? scaled : t->localRotation_ * scaled);
  }
  return p;
}

void Transform::Changed() {
  hasPosition_ = hasRotation_ = hasScale_ = false;
  if (!watched_) return;  // nothing below was asked for since the last change
  watched_ = false;
  ++stamp_;
  for (std::size_t i = 0; i < owner_.ChildCount(); ++i) owner_.Child(i).GetTransform().Changed();
}

void Transform::Watch() const {
  for (const Transform* t = this; t && !t->watched_; t = t->ParentTransform()) t->watched_ = true;
}

Vec3 Transform::Position() const {
  if (!hasPosition_) {
    const Transform* parent = ParentTransform();
    position_ = parent ? parent->TransformPoint(localPosition_) : localPosition_;
    hasPosition_ = true;
    Watch();
  }
  return position_;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* parent = ParentTransform();
  Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  Vec3 p = localRotation_.Inverse() * (inParent - localPosition_);
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* parent = ParentTransform();
  Assign(localPosition_, parent ? parent->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
  if (!hasRotation_) {
    const Transform* parent = ParentTransform();
    rotation_ = parent ? (parent->Rotation() * localRotation_).Normalized() : localRotation_;
    hasRotation_ = true;
    Watch();
  }
  return rotation_;
}

void Transform::SetRotation(Quat world) {
  const Transform* parent = ParentTransform();
  Assign(localRotation_, parent ? (parent->Rotation().Inverse() * world).Normalized() : world.Normalized());
}

Vec3 Transform::LossyScale() const {
  if (!hasScale_) {
    const Transform* parent = ParentTransform();
    scale_ = parent ? Scale(parent->LossyScale(), localScale_) : localScale_;
    hasScale_ = true;
    Watch();
  }
  return scale_;
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 dir = worldTarget - Position();
  if (Length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

}  // namespace engine
