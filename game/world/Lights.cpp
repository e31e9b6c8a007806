/*
 * Blinks by two calls that each schedule the other, so OnEnable need only start the chain.
 */
#include "game/world/Lights.h"

#include "engine/core/SceneObject.h"

namespace game {

void Lights::OnEnable() { Invoke("BlinkOn", 0.2f); }

void Lights::BlinkOn() {
  if (light) light->SetActive(false);
  Invoke("BlinkOff", 0.2f);
}

void Lights::BlinkOff() {
  if (light) light->SetActive(true);
  Invoke("BlinkOn", 0.2f);
}

}  // namespace game
