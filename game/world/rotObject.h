#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Drag-to-turn for a display object: a held pointer in the upper half of the screen turns it
// about its local up axis.
class rotObject : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "rotObject";

  // The pointer's movement axes ("Mouse X", "Mouse Y") in units per pixel moved.
  static constexpr float kAxisPerPixel = 0.1f;
  static constexpr int kPrimaryPointer = 0;

  void Update() override;

  float LastX() const { return f_lastX; }
  float DifX() const { return f_difX; }
  int Direction() const { return i_direction; }

private:
  float f_lastX = 0;
  float f_difX = 0.5f;
  int i_direction = 1;
  bool wasDown_ = false;
  engine::Vec2 lastPosition_;
};

}  // namespace game
