#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

// The HUD's dashboard: the speed of the bus in play and the passengers it has on board.
// Passengers count in as they reach the bus at any station of the level (the stations' shared
// count of boarders only ever rises within a level, but each station's start sets it back).
class Dashboard : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Dashboard";
  static void Describe(engine::TypeBuilder<Dashboard>& t);

  engine::TextLabel* speedText = nullptr;       // whole km/h
  engine::Image* speedGauge = nullptr;          // filled by the share of the top speed
  engine::TextLabel* passengersText = nullptr;  // passengers on board

  int OnBoard() const { return onBoard_; }

  void Start() override;
  void Update() override;

private:
  int onBoard_ = 0;
  int lastBoarded_ = 0;
  int shownSpeed_ = -1;
  int shownPassengers_ = -1;
};

}  // namespace game
