/*
 * Drives a door's "Open" flag from the trigger events of this object's volume: entry by an object
 * tagged "Player" sets it, exit clears it, and without a door both do nothing.
 */
#include "game/career/StationDoor.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace game {

void StationDoor::Describe(engine::TypeBuilder<StationDoor>& t) { t.Field("door", &StationDoor::door); }

void StationDoor::OnTriggerEnter(engine::BoxVolume& other) {
  if (door && other.Object().CompareTag("Player")) door->SetBool("Open", true);
}

void StationDoor::OnTriggerExit(engine::BoxVolume& other) {
  if (door && other.Object().CompareTag("Player")) door->SetBool("Open", false);
}

}  // namespace game
