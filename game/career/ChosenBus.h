#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// On the level's bus: shows the model of the bus chosen in the store (store.carNumber) and
// hides the others, and with it the riders seated in that model (riders[i] sit in models[i];
// their parent shows them once boarding is done). It runs on waking, before any Start, so only
// the shown model's components (its design among them) wake and apply. The bus's solid box
// takes the shown model's length and height from its "Body" model, so each bus is as long to
// hit and to park as it looks; the box keeps its width (the mirrors reach past the body).
class ChosenBus : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ChosenBus";
  static void Describe(engine::TypeBuilder<ChosenBus>& t) {
    t.Field("models", &ChosenBus::models).Field("riders", &ChosenBus::riders);
  }

  std::vector<engine::SceneObject*> models;  // in store order, bus 1 first
  std::vector<engine::SceneObject*> riders;  // by model, or none

  void Awake() override;

private:
  void FitBox(const engine::SceneObject& model);
};

}  // namespace game
