/*
 * Scales the turn by frame time: speed 90 over a 0.02 second frame gives 1.8 degrees per chosen
 * axis.
 */
#include "game/world/Rotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Rotation::Update() {
  const float angle = speed * GetTime().deltaTime;
  engine::Transform& t = GetTransform();
  if (x) t.Rotate({angle, 0, 0});
  if (y) t.Rotate({0, angle, 0});
  if (z) t.Rotate({0, 0, angle});
}

}  // namespace game
