#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"
#include "game/parking/GamePlayParking.h"

namespace game {

// On the bus in a parking level: three chances; a hit on a "hurdle" costs one, the third fails
// the level, and the "Finish" completes it with a rating by the chances left. One bump costs
// one chance, however many of the bus's volumes meet the hurdle and however often the contact
// opens and closes while it lasts.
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
  // A hurdle met again within this many scaled seconds of last touching it is the same bump:
  // a shoved cone that the bus catches up with, a scrape that opens and closes.
  static constexpr double kSameBumpSeconds = 1.0;

  std::vector<GamePlayParking*> Game;  // the parking HUDs to update, at least 2
  int chance = kChances;
  int tc = 0;  // the figure shown on completion, 100 to 499
  engine::TextLabel* total = nullptr;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(engine::BoxVolume& other) override;
  void OnTriggerEnter(engine::BoxVolume& other) override;

private:
  // A hurdle the bus touches, or touched less than kSameBumpSeconds ago. The pointer is only
  // compared; the path tells a gone hurdle from a new one in its place.
  struct Bump {
    const engine::SceneObject* hurdle;
    std::string path;
    double lastTouch;
  };
  void Touch(engine::BoxVolume& hurdle);
  bool Touching(const engine::SceneObject* hurdle) const;
  void Hit();
  void Finish();
  engine::Sequence CompleteGame();

  std::vector<Bump> bumps_;
};

}  // namespace game
