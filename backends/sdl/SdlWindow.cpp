/*
 * Opens a desktop window with an OpenGL ES context and turns SDL's event queue into calls on the
 * user interface plus one InputFrame per poll. FindDisplay starts SDL's video, Open takes it over
 * and builds the window and then the context, and the destructor takes them down in reverse. Poll
 * keeps finger records and the focus state between calls, because SDL reports only changes, and
 * reads held keys once the queue is empty. Positions become drawable pixels with y up before they
 * leave.
 */
#include "backends/sdl/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace backends::sdl {

namespace {
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }
bool videoFound = false;  // FindDisplay started SDL's video and no window has taken it over yet
}  // namespace

bool SdlWindow::FindDisplay(std::string& error) {
  // SDL counts subsystem starts, so starting again here would need a second quit; a repeated call
  // relies on the first start instead.
  if (videoFound) return true;
  // No forced EGL on X11: where GLX can make the ES 3.0 context, a software rasteriser hands each
  // frame to the X server through shared memory (EGL's path copies it through the socket, a tenth
  // of a frame); SDL takes EGL by itself where GLX cannot.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are handled as fingers, not as a mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drawing nowhere; that is only wanted when asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A driver named in SDL_VIDEODRIVER counts as asked for, so "offscreen" passes then; otherwise
  // the video just started is stopped again.
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display found (no X11 or Wayland session; SDL fell back to \"" + driver + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  videoFound = true;
  return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
  if (!FindDisplay(error)) return nullptr;
  videoFound = false;  // SDL's video is this window's now: closing it, or failing to, stops it
  // These must be set before the window is created, since SDL chooses its pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // A width of 0 still gives a window 64 wide. With high DPI allowed the drawable can have more
  // pixels than the window size says, which is why ToPixels scales.
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(64, options.width), std::max(64, options.height),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(Win(w->window_));
  if (!w->context_) {
    // The text is copied before returning, because SDL calls in the destructor could replace SDL's
    // stored error.
    error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(Win(w->window_), w->context_);
  // Adaptive vsync where the driver has it, plain vsync otherwise; the loop paces itself when both are refused.
  if (options.vsync)
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else
    SDL_GL_SetSwapInterval(0);
  // Poll gets typed characters as SDL_TEXTINPUT events, which SDL sends only while text input is
  // on.
  SDL_StartTextInput();
  return w;
}

// The context goes before the window it draws to, and SDL's video goes last because both depend on
// it.
SdlWindow::~SdlWindow() {
  SDL_StopTextInput();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(Win(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Win(window_), &w, &h);
  return w;
}

int SdlWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Win(window_), &w, &h);
  return h;
}

// glGetString answers for the context current on the calling thread and gives null without one,
// hence the "?" fallbacks.
std::string SdlWindow::Renderer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + " (" + (version ? version : "?") + ")";
}

// Takes the middle of the window unit, scales it and flips y. With a 640x360 window over a
// 1280x720 drawable, (0, 0) becomes (1, 719). The max keeps a zero window size from dividing by
// zero.
engine::Vec2 SdlWindow::ToPixels(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  const float sx = static_cast<float>(DrawableWidth()) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(DrawableHeight()) / static_cast<float>(std::max(1, wh));
  return {(static_cast<float>(x) + 0.5f) * sx,
          static_cast<float>(DrawableHeight()) - (static_cast<float>(y) + 0.5f) * sy};
}

// SDL gives finger positions as fractions of the window from the top left, so y 0.25 on a 720
// pixel high drawable becomes 540.
engine::Vec2 SdlWindow::FingerToPixels(float x, float y) const {
  return {x * static_cast<float>(DrawableWidth()), (1 - y) * static_cast<float>(DrawableHeight())};
}

void SdlWindow::Poll(engine::UiSystem& ui, InputFrame& frame) {
  // Counts and motion start over each poll, but quit is only ever set here, so it stays true in a
  // frame that is reused.
  frame.cameraPresses = 0;
  frame.fullscreenToggled = false;
  frame.mouseX = frame.mouseY = 0;
  for (Finger& f : fingers_) f.moved = {};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: frame.quit = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          focused_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          ui.PointerDown(kMousePointer, ToPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          ui.PointerUp(kMousePointer, ToPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Several motions in one poll add up; SDL's y grows downwards, so it is subtracted to make
        // up positive.
        frame.mouseX += static_cast<float>(e.motion.xrel);
        frame.mouseY -= static_cast<float>(e.motion.yrel);
        // The interface hears of mouse movement only during a left-button drag, not while
        // hovering.
        if (e.motion.state & SDL_BUTTON_LMASK) ui.PointerMove(kMousePointer, ToPixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN: {
        const engine::Vec2 p = FingerToPixels(e.tfinger.x, e.tfinger.y);
        fingers_.push_back({static_cast<long long>(e.tfinger.fingerId), p, {}, nextFingerPointer_});
        ui.PointerDown(nextFingerPointer_, p);
        // The ids run from 1 to 1000000 and wrap to 1, never reaching 0, which is the mouse's.
        nextFingerPointer_ = nextFingerPointer_ >= 1000000 ? 1 : nextFingerPointer_ + 1;
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.id == static_cast<long long>(e.tfinger.fingerId); });
        // A finger with no recorded press has no pointer id to report under, so its event is
        // dropped.
        if (it == fingers_.end()) break;
        const engine::Vec2 p = FingerToPixels(e.tfinger.x, e.tfinger.y);
        // Movement adds up over the poll: going from x 100 to 104 to 110 leaves 10, while position
        // holds the latest point.
        it->moved = it->moved + (p - it->position);
        it->position = p;
        if (e.type == SDL_FINGERMOTION) {
          ui.PointerMove(it->pointer, p);
        } else {
          ui.PointerUp(it->pointer, p);
          // Erasing comes last because it invalidates the iterator. A finger lifted in this poll
          // is therefore missing from frame.touches, and a tap that starts and ends within one
          // poll reaches only the interface.
          fingers_.erase(it);
        }
        break;
      }
      case SDL_TEXTINPUT: ui.TextEntered(e.text.text); break;
      case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: ui.KeyPressed(engine::UiKey::Backspace); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: ui.KeyPressed(engine::UiKey::Submit); break;
          case SDLK_c:
            // Key repeat is ignored so holding the key counts once, and a "c" typed into a focused
            // field does not switch the camera.
            if (!e.key.repeat && !ui.Focused()) ++frame.cameraPresses;
            break;
          case SDLK_F11:
            if (!e.key.repeat) frame.fullscreenToggled = true;
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
  frame.focused = focused_;
  frame.touches.clear();
  for (const Finger& f : fingers_) frame.touches.push_back({f.position, f.moved});

  // Driving keys are read as held, not typed, and not while a text field has the keyboard.
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  HeldKeys held;
  if (!ui.Focused()) {
    held.up = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W];
    held.down = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S];
    held.left = k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A];
    held.right = k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D];
    held.space = k[SDL_SCANCODE_SPACE];
    held.tiltLeft = k[SDL_SCANCODE_Q];
    held.tiltRight = k[SDL_SCANCODE_E];
  }
  // Without window focus every key counts as released, so the game does not go on driving in the
  // background.
  frame.keys = focused_ ? held : HeldKeys{};
}

// With a null event SDL leaves what arrived in the queue, so the next Poll still handles it.
void SdlWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void SdlWindow::Swap() { SDL_GL_SwapWindow(Win(window_)); }

// The desktop kind of fullscreen keeps the screen's current mode, and a flag of 0 returns to a
// window.
void SdlWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(Win(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlClipboard::SetText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

}  // namespace backends::sdl
