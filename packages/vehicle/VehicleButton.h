#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace packages {

// A press-and-hold driving control on the screen: a pedal beside the steering wheel or an
// arrow button. While a pointer holds it down, its action is on: "throttle", "brake",
// "left", "right" or "handbrake". Hold and Release do the same from a scenario. Disabling it
// (its layout hidden) lets go.
class VehicleButton : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "VehicleButton";
  static void Describe(engine::TypeBuilder<VehicleButton>& t) {
    t.Field("action", &VehicleButton::action).Op("Hold", &VehicleButton::Hold).Op("Release", &VehicleButton::Release);
  }

  std::string action = "throttle";

  bool Held() const { return held_; }
  void Hold();
  void Release();

  void OnPointerDown(const engine::PointerEvent&) override { Hold(); }
  void OnPointerUp(const engine::PointerEvent&) override { Release(); }
  void OnDisable() override { Release(); }

private:
  int* Counter();
  bool held_ = false;
  int* counter_ = nullptr;  // the count this press went into
};

}  // namespace packages
