#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace packages {

// The on-screen driving controls: shows the layout of the run's control scheme (the steering
// wheel with its pedals, the arrow buttons, or the pedals alone for tilt) and hides the
// others, following the scheme when it changes. SetTilt feeds the device tilt from a scenario,
// in percent of full tilt (-100 left to 100 right).
class MobileControls : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MobileControls";
  static void Describe(engine::TypeBuilder<MobileControls>& t) {
    t.Field("steeringWheel", &MobileControls::steeringWheel)
        .Field("touchButtons", &MobileControls::touchButtons)
        .Field("tilt", &MobileControls::tilt)
        .Op("SetTilt", &MobileControls::SetTilt);
  }

  engine::SceneObject* steeringWheel = nullptr;
  engine::SceneObject* touchButtons = nullptr;
  engine::SceneObject* tilt = nullptr;

  void SetTilt(int percent);

  void Start() override;
  void Update() override;

private:
  void Show();
  engine::SceneObject* Wanted() const;  // the layout of the current scheme
  int shown_ = -1;
};

}  // namespace packages
