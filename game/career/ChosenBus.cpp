#include "game/career/ChosenBus.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

// A number no store has set (0 before the menu's store ever ran) or one past the list still
// gives the player a bus: the first model, with one line saying so.
void ChosenBus::Awake() {
  if (models.empty()) {
    GetLog().Warning("ChosenBus on " + Object().Path() + ": no models");
    return;
  }
  const int number = Shared(*this).store.carNumber;
  std::size_t shown = 0;
  if (number >= 1 && static_cast<std::size_t>(number) <= models.size())
    shown = static_cast<std::size_t>(number) - 1;
  else
    GetLog().Warning("ChosenBus on " + Object().Path() + ": store.carNumber " + std::to_string(number) +
                     " has no model; showing the first");
  // Hide first, so that no two models are ever active together.
  for (std::size_t i = 0; i < models.size(); ++i)
    if (models[i] && i != shown) models[i]->SetActive(false);
  if (models[shown]) models[shown]->SetActive(true);
}

}  // namespace game
