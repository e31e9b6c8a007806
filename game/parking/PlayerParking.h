#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"
#include "game/parking/GamePlayParking.h"

namespace game {

// On the bus in a parking level: three chances; a hit on a "hurdle" costs one, the third fails
// the level, and the "Finish" completes it with a rating by the chances left.
class PlayerParking : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "PlayerParking";
  static void Describe(engine::TypeBuilder<PlayerParking>& t) {
    t.Field("Game", &PlayerParking::Game)
        .Field("chance", &PlayerParking::chance)
        .Field("tc", &PlayerParking::tc)
        .Field("total", &PlayerParking::total);
  }

  static constexpr int kChances = 3;
  static constexpr double kRatingDelay = 2.0;  // scaled seconds to the rating
  static constexpr double kPanelDelay = 2.0;   // and from there to the completion panel

  std::vector<GamePlayParking*> Game;  // the parking HUDs to update, at least 2
  int chance = kChances;
  int tc = 0;  // the figure shown on completion, 100 to 499
  engine::TextLabel* total = nullptr;

  void Start() override;
  void OnCollisionEnter(engine::BoxVolume& other) override;
  void OnTriggerEnter(engine::BoxVolume& other) override;

private:
  void Hit();
  void Finish();
  engine::Sequence CompleteGame();
};

}  // namespace game
