#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context, and its input. Pointers,
// touches, typed text and editing keys go straight to the run's user interface; what the game
// reads beyond that (driving keys, raw touches, mouse motion, focus) is handed back each poll.
#include <memory>
#include <string>
#include <vector>

#include "backends/WindowInput.h"
#include "engine/core/Math.h"
#include "packages/share/Clipboard.h"

namespace engine {
class UiSystem;
}

namespace backends::sdl {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  std::string title = "Busline";
};

using backends::HeldKeys;
using backends::InputFrame;

class SdlWindow {
public:
  // Null, with the reason, when there is no display or no GL ES 3.0 context.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
  // Whether there is a display to open a window on (SDL's video started on it, which the next
  // Open takes over); false with the reason. Cheap next to Open, which loads the GL driver.
  static bool FindDisplay(std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Handles every pending event; `ui` receives pointers, touches, text and editing keys.
  void Poll(engine::UiSystem& ui, InputFrame& frame);
  // Sleeps until an event arrives or the time passes (for a paused, unfocused game).
  void WaitForEvent(int milliseconds);
  void Swap();
  void ToggleFullscreen();
  int DrawableWidth() const;
  int DrawableHeight() const;
  std::string Renderer() const;          // the GL renderer's name, for the log
  bool Vsync() const { return vsync_; }  // the driver took the swap interval (which may still not wait)

private:
  SdlWindow() = default;
  struct Finger {
    long long id;
    engine::Vec2 position;
    engine::Vec2 moved;
    int pointer;
  };
  engine::Vec2 ToPixels(int x, int y) const;  // window coordinates to drawable pixels, y up
  engine::Vec2 FingerToPixels(float x, float y) const;

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool focused_ = true;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::vector<Finger> fingers_;
  int nextFingerPointer_ = 1;
};

// The desktop clipboard through SDL (needs the video subsystem, so an open window).
class SdlClipboard final : public packages::Clipboard {
public:
  bool SetText(const std::string& text) override;
};

// The pointer id the mouse uses with the interface; fingers use 1 and up.
inline constexpr int kMousePointer = 0;

}  // namespace backends::sdl
