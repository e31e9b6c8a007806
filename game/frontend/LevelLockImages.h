#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// Lock images of the second menu's levels, opened by the unlock count in stored key "levels".
// Nothing in the game writes that key, so with its value 0 every image stays as the scene shows it.
class LevelLockImages : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "LevelLockImages";
  static void Describe(engine::TypeBuilder<LevelLockImages>& t) { t.Field("images", &LevelLockImages::images); }

  void Start() override;

  std::vector<engine::SceneObject*> images;
};

}  // namespace game
