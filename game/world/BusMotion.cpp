#include "game/world/BusMotion.h"

#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/world/wheelrotator.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

void BusMotion::Start() {
  vehicle_ = Object().GetInParent<packages::VehicleController>();
  for (engine::SceneObject* wheel : wheels)
    if (wheel && !wheel->Get<wheelrotator>())
      GetLog().Warning("BusMotion on " + Object().Path() + ": wheel " + wheel->Path() + " has no wheelrotator");
  if (brakeLights) brakeLights->SetActive(false);
}

void BusMotion::Update() {
  if (!vehicle_) return;
  const float metresPerSecond = vehicle_->Speed() / 3.6f;
  // A wheel rolls its circumference per turn: 360 degrees per 2 pi r metres.
  const float degreesPerSecond = wheelRadius > 0 ? metresPerSecond / wheelRadius * 180 / std::numbers::pi_v<float> : 0;
  for (engine::SceneObject* wheel : wheels)
    if (auto* rotator = wheel ? wheel->Get<wheelrotator>() : nullptr) rotator->speed = degreesPerSecond;
  for (engine::SceneObject* wheel : steered)
    if (wheel) wheel->GetTransform().SetLocalEulerAngles({0, vehicle_->SteerAngle(), 0});
  if (brakeLights) {
    const packages::DriverInput& input = vehicle_->LastInput();
    // Held while standing, the brake reverses: then the lights are the reversing ones, not these.
    const bool braking = (input.brake > 0 || input.handbrake) && metresPerSecond > 0.3f;
    if (brakeLights->ActiveSelf() != braking) brakeLights->SetActive(braking);
  }
}

}  // namespace game
