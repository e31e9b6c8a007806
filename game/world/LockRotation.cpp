/*
 * Puts the rotation saved in Awake back at every LateUpdate, undoing turns made in between.
 */
#include "game/world/LockRotation.h"

#include "engine/core/Transform.h"

namespace game {

void LockRotation::Awake() { rotation = GetTransform().Rotation(); }

void LockRotation::LateUpdate() { GetTransform().SetRotation(rotation); }

}  // namespace game
