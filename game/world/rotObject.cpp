#include "game/world/rotObject.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"

namespace game {

void rotObject::Update() {
  engine::UiSystem& ui = engine::UiSystem::Of(GetRuntime());
  const bool down = ui.IsPointerDown(kPrimaryPointer);
  if (!down) {
    wasDown_ = false;
    return;
  }
  const engine::Vec2 position = ui.PointerPosition(kPrimaryPointer);
  if (!wasDown_) {
    // The frame the pointer goes down.
    wasDown_ = true;
    lastPosition_ = position;
    f_difX = 0;
    return;
  }
  const float mx = (position.x - lastPosition_.x) * kAxisPerPixel;
  const float my = (position.y - lastPosition_.y) * kAxisPerPixel;
  lastPosition_ = position;
  f_difX = std::fabs(f_lastX - mx);
  // The middle is the integer half: on odd heights the row just below the exact middle counts as upper.
  const bool upperHalf = position.y > static_cast<float>(ui.ScreenHeight() / 2);
  engine::Transform& t = GetTransform();
  auto turn = [&](int direction, float degrees) {
    i_direction = direction;
    if (upperHalf) t.Rotate({0, degrees, 0});
  };
  if (f_lastX < mx) turn(1, -f_difX);
  if (f_lastX > mx) turn(-1, f_difX);
  if (f_lastX < my) turn(1, -f_difX);
  if (f_lastX > my) turn(-1, f_difX);
  f_lastX = -mx;
}

}  // namespace game
