#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Fits the menu view to the screen's shape: a narrower screen gets a wider field of view.
class MenuCamera : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MenuCamera";

  static constexpr float kWideAspect = 1.9f;
  static constexpr float kNarrowFieldOfView = 72;
  static constexpr float kWideFieldOfView = 60;

  void Start() override;
};

}  // namespace game
