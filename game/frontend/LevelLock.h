#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Marks the level after the one chosen in the second menu as unlocked, each time it is enabled
// (it sits on an object that shows when the chosen level is won).
class LevelLock : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "LevelLock";
  void OnEnable() override;
};

}  // namespace game
