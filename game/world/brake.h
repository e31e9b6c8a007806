#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// The brake button: pressed, the bus is held by drag; released, it rolls freely.
class brake : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "brake";
  static void Describe(engine::TypeBuilder<brake>& t) {
    t.Field("Car", &brake::Car).Op("BrakeStart", &brake::BrakeStart).Op("BrakeEnd", &brake::BrakeEnd);
  }

  void BrakeStart();
  void BrakeEnd();

  engine::SceneObject* Car = nullptr;  // has a physics body

private:
  void SetDrag(float drag);
};

}  // namespace game
