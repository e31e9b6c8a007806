#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// Flashes a lightning object at random intervals, with a random thunder clip, while enabled.
class Lightning : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Lightning";
  static void Describe(engine::TypeBuilder<Lightning>& t) {
    t.Field("offMin", &Lightning::offMin)
        .Field("offMax", &Lightning::offMax)
        .Field("onMin", &Lightning::onMin)
        .Field("onMax", &Lightning::onMax)
        .Field("lightning", &Lightning::lightning)
        .Field("Thunder", &Lightning::Thunder);
  }

  void OnEnable() override;

  float offMin = 5, offMax = 30;      // the dark pause between flashes, seconds
  float onMin = 0.05f, onMax = 0.1f;  // the flash's tail after the thunder, seconds
  engine::SceneObject* lightning = nullptr;
  std::vector<engine::SoundClip*> Thunder;  // played on this object's sound player

private:
  engine::Sequence lighter();
  void PlayThunder();
  void SetFlash(bool on);
};

}  // namespace game
