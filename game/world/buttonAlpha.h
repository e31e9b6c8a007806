#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace engine {
class SceneObject;
}

namespace game {

// Fades a row of buttons with a volume slider: grey, as opaque as the slider is high.
class buttonAlpha : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "buttonAlpha";
  static void Describe(engine::TypeBuilder<buttonAlpha>& t) {
    t.Field("volume", &buttonAlpha::volume).Field("buttons", &buttonAlpha::buttons);
  }

  void Update() override;

  engine::Slider* volume = nullptr;
  std::vector<engine::SceneObject*> buttons;  // objects with an image

  float Alpha() const { return alpha; }

private:
  float alpha = 0;
  bool warned_ = false;
};

}  // namespace game
