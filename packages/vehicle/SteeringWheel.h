#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace packages {

// The on-screen steering wheel, on a user-interface object. A pointer pressed on it turns it
// by dragging around its centre, up to maxAngle either way; let go, it springs back to the
// centre. Its turn, as a fraction of maxAngle, is the wheel input of the vehicle system. The
// object turns about its Z axis with the thumb while held, and otherwise with the player's
// bus's front wheels, whatever steers them. SetAngle and Release hold it from a
// scenario as a player's thumb would.
class SteeringWheel : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "SteeringWheel";
  static void Describe(engine::TypeBuilder<SteeringWheel>& t) {
    t.Field("maxAngle", &SteeringWheel::maxAngle)
        .Field("returnSpeed", &SteeringWheel::returnSpeed)
        .Op("SetAngle", &SteeringWheel::SetAngle)
        .Op("Release", &SteeringWheel::Release);
  }

  float maxAngle = 270;     // degrees of turn either way
  float returnSpeed = 540;  // degrees per second back to the centre, in real time

  float Angle() const { return angle_; }  // the thumb's turn, + is to the right
  float ShownAngle() const;               // the turn the wheel shows
  void SetAngle(int degrees);             // held at this turn until released
  void Release();

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void Update() override;
  void OnDisable() override;

private:
  float PointerAngle(engine::Vec2 position) const;
  void Apply();

  float angle_ = 0;
  bool held_ = false;
  int pointer_ = -1;
  float lastPointerAngle_ = 0;
};

}  // namespace packages
