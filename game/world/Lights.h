#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// Blinks a light object, 0.2 seconds off and 0.2 seconds on, while enabled.
class Lights : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Lights";
  static void Describe(engine::TypeBuilder<Lights>& t) {
    t.Field("light", &Lights::light).Op("BlinkOn", &Lights::BlinkOn).Op("BlinkOff", &Lights::BlinkOff);
  }

  void OnEnable() override;
  void BlinkOn();   // hides the light
  void BlinkOff();  // shows it again

  engine::SceneObject* light = nullptr;
};

}  // namespace game
