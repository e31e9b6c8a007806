#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// The bus marker high above the level: it follows the bus in play on the ground plane and
// turns with it, never tilting. The minimap looks down on it.
class TractorPoint : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TractorPoint";
  static void Describe(engine::TypeBuilder<TractorPoint>& t) { t.Field("Truck", &TractorPoint::Truck); }

  static constexpr float kHeight = 1436.0f;

  std::vector<engine::SceneObject*> Truck;  // the buses, by store.carNumber - 1

  void Update() override;

private:
  bool reported_ = false;
};

}  // namespace game
