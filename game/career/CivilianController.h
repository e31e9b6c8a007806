#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

class Game;

// On a boarding passenger: counts itself in when it reaches the bus's "Stopper" volume and
// leaves the scene; the last one in shows the door-close button and the seated passengers.
class CivilianController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "CivilianController";
  static void Describe(engine::TypeBuilder<CivilianController>& t);

  Game* _game = nullptr;

  void OnTriggerEnter(engine::BoxVolume& other) override;
};

}  // namespace game
