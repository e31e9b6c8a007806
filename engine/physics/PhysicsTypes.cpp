/*
 * Adds the body and box volume components to the shared type registry.
 */
#include "engine/EngineTypes.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

void RegisterPhysicsTypes() {
  Types().Add<PhysicsBody>();
  Types().Add<BoxVolume>();
}

}  // namespace engine
