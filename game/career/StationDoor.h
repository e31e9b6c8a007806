#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
}

namespace game {

// A station door that stands open while the bus ("Player") is in its volume.
class StationDoor : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "StationDoor";
  static void Describe(engine::TypeBuilder<StationDoor>& t);

  engine::AnimationController* door = nullptr;  // "Open"

  void OnTriggerEnter(engine::BoxVolume& other) override;
  void OnTriggerExit(engine::BoxVolume& other) override;
};

}  // namespace game
