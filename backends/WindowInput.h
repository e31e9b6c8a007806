#pragma once
// What a window hands the game each frame besides the events it gives the interface directly:
// the same for the desktop window and the browser page.
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace backends {

// Keys held now.
struct HeldKeys {
  bool up = false, down = false, left = false, right = false, space = false;
  bool tiltLeft = false, tiltRight = false;  // Q and E: the device tilt on a desktop
};

// What happened since the last poll, besides the events handed to the interface.
struct InputFrame {
  bool quit = false;
  bool focused = true;    // the window has the keyboard, the page is visible (false: the game should pause)
  int cameraPresses = 0;  // C: the next camera view
  bool fullscreenToggled = false;
  HeldKeys keys;
  struct Touch {
    engine::Vec2 position;       // window pixels, origin bottom left
    engine::Vec2 deltaPosition;  // since the last poll
  };
  std::vector<Touch> touches;    // fingers down now, the first one first
  float mouseX = 0, mouseY = 0;  // mouse motion since the last poll, pixels, y up
  // The device's own tilt, -1 full left .. 1 full right, where it has a sensor; otherwise Q and E
  // tilt it by hand.
  std::optional<float> deviceTilt;
};

}  // namespace backends
