#pragma once
// The page's window: the full-page canvas with a WebGL 2 context (emscripten/html5.h), and its
// input. The mouse, every finger (each its own pointer), typed text and editing keys go straight
// to the run's interface as the events come; what the game reads beyond that (held keys, raw
// touches, mouse motion, the device's tilt, whether the page is shown) is handed back each poll.
#include <memory>
#include <string>
#include <vector>

#include "backends/WindowInput.h"
#include "backends/web/PageSize.h"
#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"
#include "packages/share/Clipboard.h"

namespace backends::web {

class WebWindow {
public:
  // Null, with the reason, when the page has no WebGL 2.
  static std::unique_ptr<WebWindow> Open(engine::UiSystem& ui, const PageOptions& options, std::string& error);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  // Follows the page's size, mirrors the focused text field into the phone's keyboard and
  // hands back what the game reads this frame.
  void Poll(InputFrame& frame);
  // New limits for the drawable size, taken at once (a software rasteriser draws fewer pixels).
  void SetPageOptions(const PageOptions& options);
  bool Hidden() const { return hidden_; }  // the page is not shown (another tab, the phone locked)
  // The browser took the WebGL context away (a phone short of graphics memory): nothing can be
  // drawn until it gives it back. True once after it is back: every GL object must be made anew.
  bool ContextLost() const { return contextLost_; }
  bool TakeContextRestored();
  int DrawableWidth() const { return size_.width; }
  int DrawableHeight() const { return size_.height; }
  std::string Renderer() const;  // the WebGL renderer's name, unmasked where the browser tells it

  // Called from the page's events.
  struct Finger {
    long id;
    engine::Vec2 position;
    engine::Vec2 moved;
    int pointer;
  };
  void MouseButton(bool down, double clientX, double clientY);
  void MouseMove(double clientX, double clientY, double movementX, double movementY, bool leftHeld);
  void Touch(int kind, long id, double clientX, double clientY);  // 0 start, 1 move, 2 end, 3 cancel
  bool Key(bool down, const std::string& code, bool repeat);      // true: the game took the key
  void Visibility(bool hidden);
  void Context(bool lost);

private:
  WebWindow(engine::UiSystem& ui, const PageOptions& options) : ui_(ui), options_(options) {}
  void Resize();
  engine::Vec2 ToPixels(double clientX, double clientY) const;
  void FocusTextAt(engine::Vec2 position);

  engine::UiSystem& ui_;
  PageOptions options_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  DrawableSize size_;
  double cssWidth_ = 0, cssHeight_ = 0, devicePixelRatio_ = 0;
  engine::Insets safeArea_;
  bool hidden_ = false;
  bool contextLost_ = false;
  bool contextRestored_ = false;
  bool keyboardShown_ = false;  // the hidden field has the focus
  bool wasEditing_ = false;     // a game field was editing at the last poll
  int keyboardGrace_ = 0;       // frames a tap's keyboard waits for a field to begin editing
  bool mouseDown_ = false;
  HeldKeys held_;
  int cameraPresses_ = 0;
  float mouseX_ = 0, mouseY_ = 0;
  std::vector<Finger> fingers_;
  int nextFingerPointer_ = 1;
};

// The page's clipboard, and the phone's share sheet (the Web Share API) where the browser has one.
class WebClipboard final : public packages::Clipboard {
public:
  bool SetText(const std::string& text) override;
};

inline constexpr int kMousePointer = 0;

}  // namespace backends::web
