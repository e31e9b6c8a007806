#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}
namespace packages {
class VehicleController;
}

namespace game {

// On a bus model: its wheels turn with the speed of the bus that carries it (each wheel's
// wheelrotator gets the rate the road gives it), the front wheels steer with the driver's wheel
// and the brake lights are lit while the driver brakes. The driving model is found on the model's
// parents (the level's bus rig); without one, as on a display stand, the model stands still.
class BusMotion : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BusMotion";
  static void Describe(engine::TypeBuilder<BusMotion>& t) {
    t.Field("wheels", &BusMotion::wheels)
        .Field("steered", &BusMotion::steered)
        .Field("brakeLights", &BusMotion::brakeLights)
        .Field("wheelRadius", &BusMotion::wheelRadius);
  }

  std::vector<engine::SceneObject*> wheels;   // each with a wheelrotator turning about x
  std::vector<engine::SceneObject*> steered;  // turned about y by the steering angle
  engine::SceneObject* brakeLights = nullptr;
  float wheelRadius = 0.5f;  // metres

  void Start() override;
  void Update() override;

private:
  packages::VehicleController* vehicle_ = nullptr;
};

}  // namespace game
