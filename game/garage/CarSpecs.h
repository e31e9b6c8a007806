#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// A bus's specs panel in the store: its fixed bars and, read-only, the upgrade rows
// stored under its own bus number. Refreshed each time the panel is shown.
class CarSpecs : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "CarSpecs";
  static void Describe(engine::TypeBuilder<CarSpecs>& t);

  void OnEnable() override;

  int carNumb = 0;  // suffix of the upgrade keys shown here
  // Children are the four rows (engine, nitro, handling, speed); a row's first child is the
  // level label, its second the price label.
  engine::SceneObject* upgradePannal = nullptr;
  engine::SceneObject* top = nullptr;
  engine::SceneObject* handle = nullptr;
  engine::SceneObject* accel = nullptr;
  engine::SceneObject* grip = nullptr;
  float topValue = 0;
  float handleValue = 0;
  float accelValue = 0;
  float gripValue = 0;
};

}  // namespace game
