#include "packages/vehicle/VehicleButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "packages/vehicle/VehicleSystem.h"

namespace packages {

int* VehicleButton::Counter() {
  TouchState& touch = VehicleSystem::Of(GetRuntime()).touch;
  if (action == "throttle") return &touch.throttle;
  if (action == "brake") return &touch.brake;
  if (action == "left") return &touch.left;
  if (action == "right") return &touch.right;
  if (action == "handbrake") return &touch.handbrake;
  return nullptr;
}

void VehicleButton::Hold() {
  if (held_) return;
  counter_ = Counter();
  if (!counter_) {
    GetLog().Warning("VehicleButton on " + Object().Path() + ": unknown action \"" + action +
                     "\"; expected throttle, brake, left, right or handbrake");
    return;
  }
  held_ = true;
  ++*counter_;
}

// The press is taken back from the count it went into, even if the action was changed since.
void VehicleButton::Release() {
  if (!held_) return;
  held_ = false;
  if (counter_ && *counter_ > 0) --*counter_;
  counter_ = nullptr;
}

}  // namespace packages
