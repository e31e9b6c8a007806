#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
}

namespace game {

// The tank gauge. Owns the tank level (fuelbar.health): full at scene start, drained by a fixed
// amount every frame (not every second: the pause's frames drain too), refilled while a refuel
// runs. When nearly empty it mutes the game, opens the HUD's fuel panel and holds the bus,
// every frame until a refuel. It shows the tank on `healthBar`, by default the fill picture of
// its own object; a gauge on a part of the HUD that hides (the top bar while passengers board)
// is driven from an object that stays active, since an inactive object gets no frames.
class fuelbar : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "fuelbar";
  static void Describe(engine::TypeBuilder<fuelbar>& t);

  static constexpr float kDrain = 0.007f;   // per frame
  static constexpr float kRefill = 0.5f;    // per frame while refuelling
  static constexpr double kLowFuel = 0.05;  // gauge fill at or below this is low
  static constexpr float maxhealth = 100;

  void Start() override;
  void Update() override;

  engine::Image* healthBar = nullptr;

private:
  bool reportedNoHud_ = false;
  bool reportedNoPicture_ = false;
};

}  // namespace game
