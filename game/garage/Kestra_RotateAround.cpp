/*
 * Drives an orbit camera from a yaw x, a pitch y and a distance. Update applies the return and
 * preset moves to them; LateUpdate then adds the swipe or the idle turn, limits the pitch and
 * places the camera. Pointer events move nothing themselves: movementStart lets a swipe begin, and
 * the shared isDrag chooses between swipe and idle turn. Other garage code asks for a view by
 * writing VehicleSelection.target, which is set back to 0 when the move is done.
 */
#include "game/garage/Kestra_RotateAround.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/OrbitInput.h"
#include "game/state/Shared.h"

namespace game {

void Kestra_RotateAround::Describe(engine::TypeBuilder<Kestra_RotateAround>& t) {
  using K = Kestra_RotateAround;
  t.Field("target", &K::target)
      .Field("distance", &K::distance)
      .Field("xSpeed", &K::xSpeed)
      .Field("ySpeed", &K::ySpeed)
      .Field("yMinLimit", &K::yMinLimit)
      .Field("yMaxLimit", &K::yMaxLimit)
      .Field("rotationSpeed", &K::rotationSpeed)
      .Field("SeatCam", &K::SeatCam);
  // limitcall and StartCounting are also the names passed to Invoke, InvokeRepeating and
  // CancelInvoke below, so a rename has to touch both places.
  t.Op("backTargetFun", &K::backTargetFun)
      .Op("DragStart", &K::DragStart)
      .Op("DragEnd", &K::DragEnd)
      .Op("limitcall", &K::limitcall)
      .Op("StartCounting", &K::StartCounting);
}

namespace {

constexpr float kTouchFactor = 0.008f;
constexpr float kMouseFactor = 0.02f;
constexpr float kTurnFactor = 0.02f;
constexpr float kDistanceStep = 0.1f;  // per frame, whatever the frame time
constexpr float kLoweredMaxPitch = 20;
constexpr float kLimitDelay = 1.5f;
constexpr float kCountingRate = 0.02f;
constexpr float kShortSwipe = 5;
constexpr float kCountingEnd = 0.01f;
constexpr float kReturnDistance = 18.45f;

}  // namespace

void Kestra_RotateAround::OnEnable() { engine::UiSystem::Of(GetRuntime()).AddListener(*this); }

void Kestra_RotateAround::OnDisable() {
  // The lookup may give null, and then there is no listener list to leave.
  if (auto* ui = GetRuntime().Service<engine::UiSystem>()) ui->RemoveListener(*this);
}

void Kestra_RotateAround::Start() {
  Shared(*this).Kestra_RotateAround.isDrag = false;
  const engine::Vec3 angles = GetTransform().EulerAngles();
  x = angles.y;
  // Euler angles read back in [0, 360); a camera tilted slightly up is a small negative pitch,
  // not one near 360 that the clamp would turn into a steep look down.
  y = engine::WrapAngle(angles.x);
  if (auto* body = Object().Get<engine::PhysicsBody>()) body->freezeRotation = true;
  // Uses the pitch as read from the scene; the limits first apply in LateUpdate.
  Place();
  Invoke("limitcall", kLimitDelay);
}

void Kestra_RotateAround::Place() {
  if (!target) return;
  const engine::Quat rotation = engine::Quat::Euler(y, x, 0);
  // Steps back from the target along the rotated z axis: with yaw and pitch 0 and distance 10, the
  // camera stands at the target plus (0, 0, -10).
  const engine::Vec3 position = rotation * engine::Vec3{0, 0, -distance} + target->GetTransform().Position();
  engine::Transform& t = GetTransform();
  t.SetRotation(rotation);
  t.SetPosition(position);
}

void Kestra_RotateAround::StopOnMultiTouch() {
  if (OrbitInput::Of(GetRuntime()).touches.size() > 1) Shared(*this).Kestra_RotateAround.isDrag = false;
}

void Kestra_RotateAround::Update() {
  StopOnMultiTouch();
  // With the default xSpeed of 250, r is 5 times deltaTime, so a step of r * 90 turns 450 degrees
  // a second.
  const float r = GetTime().deltaTime * xSpeed * kTurnFactor;
  // Runs first, so it undoes a move recorded in an earlier frame, not one PresetMove records in
  // this one.
  if (backTarget) ReturnMove(r);
  PresetMove(r);
}

void Kestra_RotateAround::ShowSeatCam(bool shown) {
  if (SeatCam) SeatCam->SetActive(shown);
}

void Kestra_RotateAround::PresetMove(float r) {
  int& request = Shared(*this).VehicleSelection.target;
  // True when the camera comes from view 5 or 6, where the yaw has run far past 358 and has to be
  // wound back.
  const bool fromFront = backtargrtcount == 5 || backtargrtcount == 6;
  // A move ends on a fixed bound of the running yaw: from 360, move 1 runs down to 310 and move 2
  // up to 400. Started beyond its bound, either takes one step and ends.
  switch (request) {
    case 1:
      backtargrtcount = 1;
      x -= r * 90;
      if (x <= 310) request = 0;
      break;
    case 2:
      backtargrtcount = 2;
      x += r * 90;
      if (distance > 14) distance -= kDistanceStep;
      if (x >= 400) request = 0;
      break;
    case 3:
    case 4:
      ShowSeatCam(false);
      if (fromFront) {
        x -= r * 90;
        if (distance < 16) distance += kDistanceStep;
        if (x <= 358) {
          backtargrtcount = 3;
          request = 0;
        }
      } else {
        backtargrtcount = request;  // and the request stays: the step repeats
      }
      break;
    case 5:
      ShowSeatCam(false);
      backtargrtcount = 5;
      x += r * 120;
      if (distance > 13) distance -= kDistanceStep;
      if (y < 9) y += r * 20;
      if (x >= 500) request = 0;
      break;
    case 6:
      ShowSeatCam(false);
      // View 6 lies at yaw 450 and view 5 at 500, so the yaw turns back when coming from 5 and
      // forward otherwise.
      if (backtargrtcount == 5) {
        x -= r * 120;
        if (distance > 16) distance += kDistanceStep;
        if (y > 0) y -= r * 20;
        if (x <= 450) {
          backtargrtcount = 6;
          request = 0;
        }
      } else {
        backtargrtcount = 6;
        x += r * 120;
        if (distance > 13) distance -= kDistanceStep;
        if (x >= 450) request = 0;
      }
      break;
    case 7:
      backtargrtcount = 7;
      ShowSeatCam(true);
      request = 0;
      break;
    default: break;
  }
}

// Both are cleared together: a record left behind would let the next request undo the same move
// again.
void Kestra_RotateAround::EndReturn() {
  backtargrtcount = 0;
  backTarget = false;
}

// Undoes the recorded move by running the yaw the opposite way until it is near 360 again; 3 and 4
// end at once.
void Kestra_RotateAround::ReturnMove(float r) {
  switch (backtargrtcount) {
    case 1:
      x += r * 90;
      if (x >= 360) EndReturn();
      break;
    case 2:
      x -= r * 90;
      // The yaw alone ends the return, so the zoom stops wherever it is by then.
      if (distance < kReturnDistance) distance += kDistanceStep;
      if (x <= 358) EndReturn();
      break;
    case 5:
      x -= r * 120;
      if (distance < kReturnDistance) distance += kDistanceStep;
      if (y > 0) y -= r * 20;
      if (x <= 362) EndReturn();
      break;
    case 6:
      x -= r * 120;
      if (distance < kReturnDistance) distance += kDistanceStep;
      if (x <= 362) EndReturn();
      break;
    case 3:
    case 4: EndReturn(); break;
    case 7:
      ShowSeatCam(false);
      EndReturn();
      break;
    default: break;  // no move recorded yet: the request waits for one
  }
}

void Kestra_RotateAround::LateUpdate() {
  if (!target) return;
  if (Shared(*this).Kestra_RotateAround.isDrag) {
    const OrbitInput& input = OrbitInput::Of(GetRuntime());
    if (!input.touches.empty()) {
      // This is movement since the last frame, so no deltaTime is applied, unlike the idle turn,
      // which is a rate per second.
      const engine::Vec2 moved = input.touches.front().deltaPosition;
      x += moved.x * xSpeed * kTouchFactor;
      y -= moved.y * ySpeed * kTouchFactor;
    } else if (!touchDrag_) {
      x += input.mouseX * xSpeed * kMouseFactor;
      y -= input.mouseY * ySpeed * kMouseFactor;
    }
  } else {
    x += rotationSpeed * GetTime().deltaTime * xSpeed * kTurnFactor;
  }
  // Takes out one full turn before the clamp: -370 becomes -10, which the default limits allow,
  // where the clamp alone would give -20.
  if (y < -360) y += 360;
  if (y > 360) y -= 360;
  y = engine::Clamp(y, yMinLimit, yMaxLimit);
  Place();
}

void Kestra_RotateAround::OnPointerDown(const engine::PointerEvent& event) {
  if (!movementStart) return;
  StopOnMultiTouch();
  mouseDownPosition = {event.position.x, event.position.y, 0};
  pressSeen_ = true;
  Shared(*this).Kestra_RotateAround.isMousePressed = true;
}

void Kestra_RotateAround::OnDrag(const engine::PointerEvent&) {
  if (!movementStart) return;
  StopOnMultiTouch();
  // The count started by an earlier release would otherwise end this new swipe.
  CancelInvoke("StartCounting");
  counter = 0;
  Shared(*this).Kestra_RotateAround.isDrag = true;
  touchDrag_ = !OrbitInput::Of(GetRuntime()).touches.empty();
}

void Kestra_RotateAround::OnPointerUp(const engine::PointerEvent& event) {
  if (!movementStart && !pressSeen_) return;
  StopOnMultiTouch();
  auto& statics = Shared(*this).Kestra_RotateAround;
  pressSeen_ = false;
  statics.isMousePressed = false;
  mouseUpPosition = {event.position.x, event.position.y, 0};
  xMouseMoved = std::fabs(mouseUpPosition.x - mouseDownPosition.x);
  yMouseMoved = std::fabs(mouseUpPosition.y - mouseDownPosition.y);
  // Both axes must have moved at least 5: a swipe of 40 by 3 ends the drag at once, one of 40 by 8
  // leaves that to StartCounting.
  if (xMouseMoved >= kShortSwipe && yMouseMoved >= kShortSwipe) {
    CancelInvoke("StartCounting");  // one count at a time
    InvokeRepeating("StartCounting", kCountingRate, kCountingRate);
  } else {
    statics.isDrag = false;
  }
}

void Kestra_RotateAround::backTargetFun() { backTarget = true; }
void Kestra_RotateAround::DragStart() { movementStart = true; }
void Kestra_RotateAround::DragEnd() { movementStart = false; }
void Kestra_RotateAround::limitcall() { yMaxLimit = kLoweredMaxPitch; }

void Kestra_RotateAround::StartCounting() {
  // At 60 frames a second one call adds about 0.017, already more than 0.01, so the first call
  // ends the swipe.
  counter += GetTime().deltaTime;
  if (counter > kCountingEnd) Shared(*this).Kestra_RotateAround.isDrag = false;
}

}  // namespace game
