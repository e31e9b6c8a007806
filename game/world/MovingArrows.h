#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// A chasing-arrows sign: one, two, three lit in turn, `speed` seconds each, for good.
class MovingArrows : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MovingArrows";
  static void Describe(engine::TypeBuilder<MovingArrows>& t) {
    t.Field("one", &MovingArrows::one)
        .Field("two", &MovingArrows::two)
        .Field("three", &MovingArrows::three)
        .Field("speed", &MovingArrows::speed);
  }

  void Start() override;

  engine::SceneObject* one = nullptr;
  engine::SceneObject* two = nullptr;
  engine::SceneObject* three = nullptr;
  float speed = 0;  // seconds per step

private:
  engine::Sequence load();
  void Show(engine::SceneObject* lit);
};

}  // namespace game
