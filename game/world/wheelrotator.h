#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Spins a wheel about the chosen local axes, x first, then y, then z.
class wheelrotator : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "wheelrotator";
  static void Describe(engine::TypeBuilder<wheelrotator>& t) {
    t.Field("speed", &wheelrotator::speed)
        .Field("x", &wheelrotator::x)
        .Field("y", &wheelrotator::y)
        .Field("z", &wheelrotator::z);
  }

  void Update() override;

  bool x = false, y = false, z = false;
  float speed = 0;  // degrees per second
};

}  // namespace game
