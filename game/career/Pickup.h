#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class PlayerControl;
class Game;

// A station's waiting area: notices the arriving bus, holds it, offers the door-open button
// and, when the doors open, sends its passengers walking into the bus.
class Pickup : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Pickup";
  static void Describe(engine::TypeBuilder<Pickup>& t);

  std::vector<engine::SceneObject*> Passenger;  // each with "Walk" and a disabled waypoint mover
  PlayerControl* _player = nullptr;
  Game* Bus = nullptr;
  std::vector<engine::SceneObject*> hidesprit;
  engine::SceneObject* droppoint = nullptr;

  void EnterPassengers();

  void Start() override;
  void OnTriggerEnter(engine::BoxVolume& other) override;
};

}  // namespace game
