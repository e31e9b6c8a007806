#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// On a parking place's volume: shows two objects when the bus arrives.
class trigger_park : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "trigger_park";
  static void Describe(engine::TypeBuilder<trigger_park>& t) {
    t.Field("complete", &trigger_park::complete).Field("imgshow", &trigger_park::imgshow);
  }

  engine::SceneObject* complete = nullptr;
  engine::SceneObject* imgshow = nullptr;

  void OnTriggerEnter(engine::BoxVolume& other) override;
};

}  // namespace game
