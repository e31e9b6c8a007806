#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// On the level's bus: shows the model of the bus chosen in the store (store.carNumber) and
// hides the others. It runs on waking, before any Start, so only the shown model's
// components (its design among them) wake and apply.
class ChosenBus : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ChosenBus";
  static void Describe(engine::TypeBuilder<ChosenBus>& t) { t.Field("models", &ChosenBus::models); }

  std::vector<engine::SceneObject*> models;  // in store order, bus 1 first

  void Awake() override;
};

}  // namespace game
