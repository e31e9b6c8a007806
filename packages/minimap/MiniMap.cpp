/*
 * Keeps a camera above a target and converts world points to map coordinates. Start corrects the
 * settings and configures the camera once; LateUpdate then moves it each frame through Follow.
 * ToMap reads the object's current transform, so its answers are as recent as the last Follow.
 */
#include "packages/minimap/MiniMap.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace packages {

void MiniMap::Start() {
  // Must come before LayerMask below, since shifting by a negative count or by 32 is undefined.
  if (mapLayer < 0 || mapLayer >= kLayerCount) {
    GetLog().Warning("MiniMap on " + Object().Path() + ": map layer " + std::to_string(mapLayer) +
                     " is not 0 to 31; using 8");
    mapLayer = 8;
  }
  // Keeps the division below away from zero and the clip planes in front of the camera.
  if (height < 1) height = 1;
  if (size < 1) size = 1;
  camera_ = Object().Get<engine::Camera>();
  if (!camera_) {
    GetLog().Warning("MiniMap on " + Object().Path() + ": no Camera to set up");
  } else {
    camera_->cullingMask = LayerMask();
    // With size 80 and height 60 this is 2 * atan(80 / 60), about 106 degrees.
    camera_->fieldOfView = 2.0f * std::atan(size / height) * engine::kRadToDeg;
    camera_->nearClipPlane = height * 0.5f;
    camera_->farClipPlane = height * 2.0f;
    camera_->aspect = 1;  // a square map
  }
  if (!target) GetLog().Warning("MiniMap on " + Object().Path() + ": no target to follow");
  Follow();
}

void MiniMap::LateUpdate() { Follow(); }

void MiniMap::Follow() {
  if (!target) return;
  const engine::Transform& t = target->GetTransform();
  GetTransform().SetPosition(t.Position() + engine::Vec3{0, height, 0});
  const float yaw = rotateWithTarget ? t.EulerAngles().y : 0.0f;
  // Pitched straight down; the camera's up then points along the heading.
  GetTransform().SetRotation(engine::Quat::Euler(90, yaw, 0));
}

engine::Vec2 MiniMap::ToMap(engine::Vec3 world) const {
  const engine::Transform& self = GetTransform();
  engine::Vec3 d = world - self.Position();
  d.y = 0;
  engine::Vec3 right = self.Right();
  // Looking straight down, the forward axis is vertical, so up lies along the ground and serves as
  // the map's vertical axis.
  engine::Vec3 up = self.Up();
  right.y = 0;
  up.y = 0;
  right = engine::Normalized(right);
  up = engine::Normalized(up);
  const float side = 2.0f * size;
  // With size 80, a point 40 units to the right gives 0.5 + 40 / 160 = 0.75.
  return {0.5f + engine::Dot(d, right) / side, 0.5f + engine::Dot(d, up) / side};
}

}  // namespace packages
