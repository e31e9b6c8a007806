/*
 * Deactivates its own object, not the volume, when it enters one tagged "dropstop".
 */
#include "game/career/dropstop.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace game {

void dropstop::OnTriggerEnter(engine::BoxVolume& other) {
  if (other.Object().CompareTag("dropstop")) Object().SetActive(false);
}

}  // namespace game
