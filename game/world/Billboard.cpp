#include "game/world/Billboard.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

engine::Camera* Billboard::MainCamera(engine::Runtime& runtime) {
  if (engine::SceneObject* tagged = runtime.FindWithTag("MainCamera"))
    if (engine::Camera* camera = tagged->Get<engine::Camera>()) return camera;
  return runtime.FindComponent<engine::Camera>();
}

void Billboard::Start() {
  m_Camera = MainCamera(GetRuntime());
  if (!m_Camera) GetLog().Warning("Billboard on " + Object().Path() + ": no main camera; it keeps its rotation");
}

void Billboard::Update() {
  if (!m_Camera) return;
  const engine::Transform& camera = m_Camera->GetTransform();
  engine::Vec3 forward = GetTransform().Position() - camera.Position();
  forward.y = 0;
  // The up hint is the camera's rotation applied to the zero vector, so zero: our look
  // rotation then takes the world forward axis as its reference instead.
  const engine::Vec3 up = camera.Rotation() * engine::Vec3{0, 0, 0};
  if (!hasFacing_ || !engine::SameBits(forward, facingFrom_) || !engine::SameBits(up, upFrom_)) {
    facingFrom_ = forward;
    upFrom_ = up;
    facing_ = engine::Quat::LookRotation(forward, up);
    hasFacing_ = true;
  }
  GetTransform().SetRotation(facing_);
}

}  // namespace game
