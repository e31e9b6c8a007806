/*
 * Switches the drag of a car's physics body between 1 and 0.01, with both operations going through
 * SetDrag.
 */
#include "game/world/brake.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"

namespace game {

void brake::BrakeStart() { SetDrag(1); }
void brake::BrakeEnd() { SetDrag(0.01f); }

void brake::SetDrag(float drag) {
  // Looked up on each call, so Car may be reassigned between presses.
  engine::PhysicsBody* body = Car ? Car->Get<engine::PhysicsBody>() : nullptr;
  if (!body) {
    GetLog().Warning("brake on " + Object().Path() + ": no car with a physics body; nothing braked");
    return;
  }
  body->drag = drag;
}

}  // namespace game
