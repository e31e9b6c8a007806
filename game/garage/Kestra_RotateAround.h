#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// The garage camera: orbits the display bus, turning slowly by itself or by the player's
// swipe, and flies to a preset view of a part of the bus when a garage button asks for one
// (VehicleSelection.target), and back on request. It hears every pointer through the UI
// system; the swipe itself is read from OrbitInput.
class Kestra_RotateAround : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Kestra_RotateAround";
  static void Describe(engine::TypeBuilder<Kestra_RotateAround>& t);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;

  void backTargetFun();
  void DragStart();
  void DragEnd();
  void limitcall();
  void StartCounting();

  engine::SceneObject* target = nullptr;  // the point orbited: the display bus
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;  // lowered to 20 1.5 seconds after the scene starts
  float rotationSpeed = 0;
  engine::SceneObject* SeatCam = nullptr;  // the seat view of preset move 7

  // The orbit as it stands, for tests and tools.
  float Yaw() const { return x; }
  float Pitch() const { return y; }
  int LastMove() const { return backtargrtcount; }
  bool ReturnRequested() const { return backTarget; }
  bool DragAreaTouched() const { return movementStart; }
  float Counter() const { return counter; }

private:
  void Place();
  void PresetMove(float r);
  void ReturnMove(float r);
  void EndReturn();
  void ShowSeatCam(bool shown);
  // Two fingers stop the swipe steering.
  void StopOnMultiTouch();

  float x = 0;  // yaw, not wrapped: the moves end on the running yaw
  float y = 0;  // pitch
  float counter = 0;
  engine::Vec3 mouseDownPosition;
  engine::Vec3 mouseUpPosition;
  float xMouseMoved = 0;
  float yMouseMoved = 0;
  bool backTarget = false;
  int backtargrtcount = 0;
  bool movementStart = false;
  // A press on the drag area whose release is still to come: the drag area's release binding
  // clears movementStart before this camera hears the release, which must still end the swipe.
  bool pressSeen_ = false;
  // The swipe steering now came from a touch: once its finger lifts, there is no movement.
  bool touchDrag_ = false;
};

}  // namespace game
