/*
 * Scales the turn by frame time: speed 10 over 0.5 s gives 5 degrees.
 */
#include "game/world/camerarotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void camerarotator::Update() { GetTransform().Rotate({0, speed * GetTime().deltaTime, 0}); }

}  // namespace game
