/*
 * Drives a list of background objects from the enable and disable callbacks, tolerating missing
 * ones.
 */
#include "game/world/bg.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

void bg::OnEnable() {
  if (!Bg.empty() && Bg[0])
    Bg[0]->SetActive(true);
  else
    GetLog().Warning("bg on " + Object().Path() + " has no first background");
}

void bg::OnDisable() {
  // Shorter lists and null entries are skipped; entries past the fourth stay as they are.
  for (std::size_t i = 0; i < 4 && i < Bg.size(); ++i)
    if (Bg[i]) Bg[i]->SetActive(false);
}

}  // namespace game
