#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
}

namespace game {

// A guard at a gate who salutes once the bus's gate stop has begun, for the rest of the level.
class move : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "move";
  static void Describe(engine::TypeBuilder<move>& t) { t.Field("Character", &move::Character); }

  engine::SceneObject* Character = nullptr;  // the model, with "salute"

  void Start() override;
  void Update() override;

private:
  engine::AnimationController* Char = nullptr;
};

}  // namespace game
