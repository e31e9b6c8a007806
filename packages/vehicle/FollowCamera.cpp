/*
 * Places the camera after the frame's updates, in one of four views of the followed object.
 * LateUpdate takes off the last shake offset, lets Place set the pose, then lets Shake add a new
 * offset; this order keeps the jolt out of the easing. SetView picks the view, asks for a jump and
 * publishes the number, which OnDestroy withdraws.
 */
#include "packages/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleSystem.h"

namespace packages {

void FollowCamera::Start() {
  if (startView < 1 || startView > kViews) {
    GetLog().Warning("FollowCamera on " + Object().Path() + ": startView " + std::to_string(startView) +
                     " is not 1 to 4; starting in view 1");
    startView = 1;
  }
  SetView(startView);
}

// Before Start view_ is still 0, and this then leads to view 1.
void FollowCamera::ChangeCamera() { SetView(view_ >= kViews || view_ < 1 ? 1 : view_ + 1); }

void FollowCamera::SetView(int view) {
  if (view < 1 || view > kViews) {
    GetLog().Warning("FollowCamera on " + Object().Path() + ": no view " + std::to_string(view) + "; views are 1 to 4");
    return;
  }
  view_ = view;
  // Without the jump, view 1 would glide in from wherever the previous view stood.
  snap_ = true;
  VehicleSystem::Of(GetRuntime()).PublishCameraView(this, view_);
}

void FollowCamera::OnDestroy() { VehicleSystem::Of(GetRuntime()).WithdrawCameraView(this); }

engine::SceneObject* FollowCamera::Followed() const {
  // Looked up afresh on each call, so a change of player vehicle is followed without any notice.
  if (target) return target;
  VehicleController* vehicle = VehicleSystem::Of(GetRuntime()).PlayerVehicle();
  return vehicle ? &vehicle->Object() : nullptr;
}

void FollowCamera::LateUpdate() {
  // The placement eases from where the camera should be, not from where the shake threw it.
  GetTransform().SetPosition(GetTransform().Position() - shakeOffset_);
  shakeOffset_ = {};
  Place(snap_);
  snap_ = false;
  Shake();
}

// A jolt that dies away over kShakeSeconds, as strong as the hit was hard.
void FollowCamera::Shake() {
  engine::SceneObject* followed = Followed();
  const VehicleController* vehicle = followed ? followed->Get<VehicleController>() : nullptr;
  if (!vehicle) return;
  if (hitsSeen_ < 0) hitsSeen_ = vehicle->HardHits();  // hits before the camera came are not felt
  if (vehicle->HardHits() != hitsSeen_) {
    hitsSeen_ = vehicle->HardHits();
    // Full strength comes at four times hardHitSpeed. With hardHitSpeed 5, an impact of 10 gives
    // 0.5, and a shake of 0.25 then jolts by up to 0.125; the lower clamp of 0.3 keeps a lesser
    // hit noticeable.
    const float hardness = vehicle->LastImpact() / (4 * std::max(vehicle->hardHitSpeed, 0.01f));
    shakeStrength_ = std::max(shake, 0.0f) * std::clamp(hardness, 0.3f, 1.0f);
    shakeLeft_ = kShakeSeconds;
  }
  if (shakeLeft_ <= 0 || view_ == 0) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - GetTime().deltaTime);
  const float t = kShakeSeconds - shakeLeft_;
  // Fades in a straight line: with 0.225 of the 0.45 seconds left it is half the strength, and at
  // 0 the offset is zero too.
  const float a = shakeStrength_ * shakeLeft_ / kShakeSeconds;
  shakeOffset_ =
      engine::Vec3{std::sin(t * 61.0f), 0.6f * std::sin(t * 83.0f + 1.0f), 0.5f * std::sin(t * 47.0f + 2.0f)} * a;
  GetTransform().SetPosition(GetTransform().Position() + shakeOffset_);
}

void FollowCamera::Place(bool snap) {
  engine::SceneObject* followed = Followed();
  if (!followed || view_ == 0) return;
  const engine::Transform& bus = followed->GetTransform();
  engine::Transform& self = GetTransform();
  const engine::Vec3 busPos = bus.Position();
  engine::Vec3 flatForward = bus.Forward();
  flatForward.y = 0;
  flatForward = engine::Normalized(flatForward);
  // A bus pointing straight up or down has no ground heading, so world z stands in.
  if (engine::Length(flatForward) < 0.5f) flatForward = {0, 0, 1};

  switch (view_) {
    case 1: {
      const engine::Vec3 wanted = busPos - flatForward * distance + engine::Vec3{0, height, 0};
      // The exponential makes the catching up independent of frame rate: followSpeed 6 closes
      // about 45% of the distance in 0.1 seconds, in one frame or several. A paused clock gives 0
      // and the camera stays put.
      const float ease = 1.0f - std::exp(-std::max(followSpeed, 0.0f) * GetTime().deltaTime);
      self.SetPosition(snap ? wanted : engine::Lerp(self.Position(), wanted, ease));
      self.LookAt(busPos + engine::Vec3{0, lookHeight, 0});
      break;
    }
    case 2:
      self.SetPosition(bus.TransformPoint(firstPersonOffset));
      // Takes the full rotation, so this view pitches and rolls with the bus, unlike views 1 and
      // 4, which use its flattened heading.
      self.SetRotation(bus.Rotation());
      break;
    case 3:
      self.SetPosition(bus.TransformPoint(wheelOffset));
      self.SetRotation(bus.Rotation());
      break;
    case 4:
      self.SetPosition(busPos + engine::Vec3{0, topHeight, 0});
      // Straight down, the bus's heading at the top of the picture.
      self.SetRotation(engine::Quat::LookRotation({0, -1, 0}, flatForward));
      break;
    default: break;
  }
}

}  // namespace packages
