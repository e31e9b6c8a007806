#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Runtime;
}

namespace game {

// The raw pointer state the garage's orbit camera steers by, one per run. The engine routes
// pointers to widgets but keeps no touch list or mouse axes, so the window (or a test) fills
// this each frame: the touches now down, first touch first, with their movement since the
// last frame; and the mouse's movement this frame ("Mouse X", "Mouse Y"). A touch device
// leaves the mouse axes at 0.
struct OrbitInput {
  struct Touch {
    engine::Vec2 position;
    engine::Vec2 deltaPosition;
  };
  std::vector<Touch> touches;
  float mouseX = 0;
  float mouseY = 0;

  // The run's input state, made on first use.
  static OrbitInput& Of(engine::Runtime& runtime);
};

}  // namespace game
