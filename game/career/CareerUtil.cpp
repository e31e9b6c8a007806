/*
 * Finds the physics body behind a scene object and changes how it is held, by drag or by the
 * kinematic flag. Both setters write to the body BodyOf finds; without one they change nothing and
 * log a line that tells a missing bus from a bus without a body.
 */
#include "game/career/CareerUtil.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"

namespace game::career {

namespace {

std::string Owner(const engine::Behaviour& owner) { return owner.Type().name + " on " + owner.Object().Path(); }

}  // namespace

engine::PhysicsBody* BodyOf(engine::SceneObject* object) {
  return object ? object->GetInParent<engine::PhysicsBody>() : nullptr;
}

void SetDrag(const engine::Behaviour& owner, engine::SceneObject* object, float drag, bool* reported) {
  if (engine::PhysicsBody* body = BodyOf(object)) {
    body->drag = drag;
    return;
  }
  // The flag is raised on failure alone, so a caller can share one flag between At and SetDrag and
  // get a single line for both.
  if (reported && *reported) return;
  if (reported) *reported = true;
  owner.GetLog().Warning(Owner(owner) + ": " + (object ? object->Path() + " has no physics body" : "no bus") +
                         " to hold; drag not set");
}

void SetKinematic(const engine::Behaviour& owner, engine::SceneObject* object, bool kinematic) {
  if (engine::PhysicsBody* body = BodyOf(object)) {
    body->isKinematic = kinematic;
    return;
  }
  owner.GetLog().Warning(Owner(owner) + ": " + (object ? object->Path() + " has no physics body" : "no bus") +
                         (kinematic ? " to freeze" : " to release"));
}

}  // namespace game::career
