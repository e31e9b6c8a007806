#include "packages/vehicle/MobileControls.h"

#include "engine/core/SceneObject.h"
#include "packages/vehicle/VehicleSystem.h"

namespace packages {

void MobileControls::SetTilt(int percent) {
  VehicleSystem::Of(GetRuntime()).tilt = static_cast<float>(percent) / 100.0f;
}

void MobileControls::Start() { Show(); }

// The scheme decides: a layout someone else hid (a level's layout choice) comes back, since
// the other scheme's controls would not steer.
void MobileControls::Update() {
  if (static_cast<int>(VehicleSystem::Of(GetRuntime()).controlScheme) != shown_ ||
      (Wanted() && !Wanted()->ActiveSelf()))
    Show();
}

engine::SceneObject* MobileControls::Wanted() const {
  const ControlScheme scheme = VehicleSystem::Of(GetRuntime()).controlScheme;
  return scheme == ControlScheme::SteeringWheel  ? steeringWheel
         : scheme == ControlScheme::TouchButtons ? touchButtons
                                                 : tilt;
}

void MobileControls::Show() {
  const ControlScheme scheme = VehicleSystem::Of(GetRuntime()).controlScheme;
  shown_ = static_cast<int>(scheme);
  // Hide first, so a layout object shared by two schemes ends up shown.
  engine::SceneObject* layouts[] = {steeringWheel, touchButtons, tilt};
  for (engine::SceneObject* o : layouts)
    if (o) o->SetActive(false);
  if (engine::SceneObject* wanted = Wanted()) wanted->SetActive(true);
}

}  // namespace packages
