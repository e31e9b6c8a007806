/*
 * When an object tagged "Player" enters, activates whichever of the two linked objects is set;
 * nothing here hides them again.
 */
#include "game/parking/trigger_park.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace game {

void trigger_park::OnTriggerEnter(engine::BoxVolume& other) {
  if (!other.Object().CompareTag("Player")) return;
  if (complete) complete->SetActive(true);
  if (imgshow) imgshow->SetActive(true);
}

}  // namespace game
