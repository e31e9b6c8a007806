#include "packages/vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleSystem.h"

namespace packages {

// The pointer's direction from the wheel's centre, in degrees clockwise from straight up.
float SteeringWheel::PointerAngle(engine::Vec2 position) const {
  const engine::Rect r = engine::ScreenRectOf(Object());
  const float scale = std::max(engine::CanvasScaleOf(Object()), 1e-6f);
  const engine::Vec2 centre{(r.x + r.width / 2) / scale, (r.y + r.height / 2) / scale};
  const engine::Vec2 d = position - centre;
  return std::atan2(d.x, d.y) * engine::kRadToDeg;
}

void SteeringWheel::OnPointerDown(const engine::PointerEvent& e) {
  if (held_ && pointer_ != e.pointerId) return;  // one thumb at a time
  // Under another scheme (tilt) the wheel only shows the steering.
  if (VehicleSystem::Of(GetRuntime()).controlScheme != ControlScheme::SteeringWheel) return;
  held_ = true;
  pointer_ = e.pointerId;
  lastPointerAngle_ = PointerAngle(e.position);
}

void SteeringWheel::OnDrag(const engine::PointerEvent& e) {
  if (!held_ || e.pointerId != pointer_) return;
  const float now = PointerAngle(e.position);
  angle_ = engine::Clamp(angle_ + engine::WrapAngle(now - lastPointerAngle_), -maxAngle, maxAngle);
  lastPointerAngle_ = now;
  Apply();
}

void SteeringWheel::OnPointerUp(const engine::PointerEvent& e) {
  if (e.pointerId == pointer_) Release();
}

void SteeringWheel::SetAngle(int degrees) {
  held_ = true;
  pointer_ = -1;
  angle_ = engine::Clamp(static_cast<float>(degrees), -maxAngle, maxAngle);
  Apply();
}

void SteeringWheel::Release() {
  held_ = false;
  pointer_ = -1;
}

void SteeringWheel::Update() {
  if (!held_ && angle_ != 0) {
    const float step = std::max(returnSpeed, 0.0f) * GetTime().unscaledDeltaTime;
    angle_ = angle_ > 0 ? std::max(angle_ - step, 0.0f) : std::min(angle_ + step, 0.0f);
  }
  Apply();
}

void SteeringWheel::OnDisable() {
  Release();
  angle_ = 0;
  VehicleSystem::Of(GetRuntime()).touch.wheel = 0;
  GetTransform().SetLocalEulerAngles({0, 0, 0});
}

void SteeringWheel::Apply() {
  const float limit = std::max(maxAngle, 1.0f);
  VehicleSystem& vehicles = VehicleSystem::Of(GetRuntime());
  vehicles.touch.wheel = engine::Clamp(angle_ / limit, -1, 1);
  GetTransform().SetLocalEulerAngles({0, 0, -ShownAngle()});
}

// Under the thumb the wheel shows the thumb's turn; otherwise it follows the bus's front wheels,
// whatever steers them (keys, tilt, the autopilot), so it never stands straight through a turn.
float SteeringWheel::ShownAngle() const {
  if (held_) return angle_;
  const VehicleController* bus = VehicleSystem::Of(GetRuntime()).PlayerVehicle();
  if (!bus) return angle_;
  const float lock = std::max(bus->SteerLock(bus->Speed() / 3.6f), 1.0f);
  return engine::Clamp(bus->SteerAngle() / lock, -1, 1) * maxAngle;
}

}  // namespace packages
