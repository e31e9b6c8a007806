/*
 * Moves an object by writing its world pose straight to its transform, and keeps the body in the
 * run's physics world while it is enabled.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsBody::MovePosition(Vec3 worldPosition) { GetTransform().SetPosition(worldPosition); }
void PhysicsBody::MoveRotation(Quat worldRotation) { GetTransform().SetRotation(worldRotation); }

void PhysicsBody::OnEnable() { PhysicsWorld::Of(GetRuntime()).Add(*this); }

void PhysicsBody::OnDisable() {
  // With no world to be found, there is nothing to leave.
  if (PhysicsWorld* world = GetRuntime().Service<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace engine
