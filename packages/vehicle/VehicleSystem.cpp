/*
 * Gathers the input sources into one DriverInput and steps the registered vehicles from a physics
 * hook. Of creates the object and installs that hook on first use. Vehicles ask for PlayerInput
 * during their own step, so controls changed between steps take effect in the next one. The camera
 * view belongs to whoever published it last.
 */
#include "packages/vehicle/VehicleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/vehicle/VehicleController.h"

namespace packages {

namespace {

// A source value brought into -1..1; not-a-number counts as centred.
float Axis(float v) { return std::isfinite(v) ? engine::Clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace

VehicleSystem& VehicleSystem::Of(engine::Runtime& runtime) {
  // Finding the existing service first means the hook is added only once; a second one would step
  // every vehicle twice.
  if (auto* system = runtime.Service<VehicleSystem>()) return *system;
  auto made = std::make_shared<VehicleSystem>();
  // Taken before the move empties the shared pointer; the hook and the return both need it.
  VehicleSystem* system = made.get();
  runtime.SetService(std::move(made));
  // Before bodies move in each step, so the body's step applies what the driver asked.
  engine::PhysicsWorld::Of(runtime).AddStepHook([system](float dt) { system->Step(dt); });
  return *system;
}

DriverInput VehicleSystem::PlayerInput() const {
  DriverInput in;
  in.throttle = touch.throttle > 0 ? 1.0f : 0.0f;
  in.brake = touch.brake > 0 ? 1.0f : 0.0f;
  in.handbrake = touch.handbrake > 0;
  switch (controlScheme) {
    case ControlScheme::SteeringWheel: in.steer = Axis(touch.wheel); break;
    case ControlScheme::TouchButtons:
      // Left and right held together cancel out to 0.
      in.steer = static_cast<float>((touch.right > 0 ? 1 : 0) - (touch.left > 0 ? 1 : 0));
      break;
    case ControlScheme::Tilt: in.steer = Axis(tilt); break;
  }
  if (keyboardDrives) {
    if (keyboard.up) in.throttle = 1;
    if (keyboard.down) in.brake = 1;
    // Keys only add to the pedals and never lift one held on the screen. Both arrows at once leave
    // the scheme's steering in place.
    if (keyboard.left != keyboard.right) in.steer = keyboard.right ? 1.0f : -1.0f;
    if (keyboard.space) in.handbrake = true;
  }
  return in;
}

void VehicleSystem::PublishCameraView(const void* camera, int view) {
  cameraPublisher_ = camera;
  cameraView_ = view;
}

void VehicleSystem::WithdrawCameraView(const void* camera) {
  // A camera that leaves after another has published must not wipe the newer view. The pointer is
  // only compared.
  if (cameraPublisher_ != camera) return;
  cameraPublisher_ = nullptr;
  cameraView_ = 0;
}

void VehicleSystem::Register(VehicleController& vehicle) {
  // A vehicle listed twice would be driven twice per step. The list order also decides which
  // vehicle PlayerVehicle finds first.
  if (std::find(vehicles_.begin(), vehicles_.end(), &vehicle) == vehicles_.end()) vehicles_.push_back(&vehicle);
}

void VehicleSystem::Unregister(VehicleController& vehicle) {
  vehicles_.erase(std::remove(vehicles_.begin(), vehicles_.end(), &vehicle), vehicles_.end());
}

VehicleController* VehicleSystem::PlayerVehicle() const {
  for (VehicleController* v : vehicles_)
    if (v->playerControlled && v->IsActiveAndEnabled()) return v;
  return nullptr;
}

void VehicleSystem::Step(float dt) {
  // Goes by index and rereads the size, so a vehicle registering during a step does not invalidate
  // the loop.
  for (std::size_t i = 0; i < vehicles_.size(); ++i) vehicles_[i]->Step(dt);
}

}  // namespace packages
