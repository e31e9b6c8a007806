#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "game/career/BusContacts.h"

namespace game {

class ControlButton;

// On the bus: opens the station doors of "Noidea" volumes while the bus is inside them, and
// completes the level 2 seconds after the bus reaches a drop point ("drop").
class PlayerControl : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "PlayerControl";
  static void Describe(engine::TypeBuilder<PlayerControl>& t);

  ControlButton* game = nullptr;
  ControlButton* game2 = nullptr;
  engine::SceneObject* _game = nullptr;  // HUD objects hidden while passengers board
  engine::SceneObject* _game2 = nullptr;

  void OnDisable() override { contacts_.Forget(); }
  void OnTriggerEnter(engine::BoxVolume& other) override;
  void OnTriggerExit(engine::BoxVolume& other) override;

private:
  engine::Sequence dropcall();
  void SetOpen(engine::SceneObject& door, bool open);

  career::BusContacts contacts_;
};

}  // namespace game
