#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// The HUD's two-state sound toggle: flips AudioSystem.carsound and shows the matching one of
// its two pictures. No sound changes with it.
class AudioSystem : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "AudioSystem";
  static void Describe(engine::TypeBuilder<AudioSystem>& t) {
    t.Field("soundbtnz", &AudioSystem::soundbtnz).Op("CarSoundFun", &AudioSystem::CarSoundFun);
  }

  std::vector<engine::SceneObject*> soundbtnz;  // the two pictures

  void CarSoundFun();
};

}  // namespace game
