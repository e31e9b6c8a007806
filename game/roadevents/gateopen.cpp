#include "game/roadevents/gateopen.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace game {

void gateopen::OnTriggerEnter(engine::BoxVolume& other) {
  if (other.Object().CompareTag("Player")) {
    // The bus: nothing to do here.
  }
}

}  // namespace game
