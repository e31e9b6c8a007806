#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Spins its object about the chosen local axes, x first, then y, then z.
class Rotation : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Rotation";
  static void Describe(engine::TypeBuilder<Rotation>& t) {
    t.Field("x", &Rotation::x).Field("y", &Rotation::y).Field("z", &Rotation::z).Field("speed", &Rotation::speed);
  }

  void Update() override;

  bool x = false, y = false, z = false;
  float speed = 0;  // degrees per second
};

}  // namespace game
