#include "backends/web/WebWindow.h"

#include <GLES3/gl3.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace backends::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kKeyboardGraceFrames = 10;

// clang-format off
// The hidden text field that brings up the phone's keyboard. It holds a guard text so that a
// backspace on an empty field still arrives as a shorter value; what the keyboard types is read
// off the value and handed over as a queue of edits.
EM_JS(void, BuslineTextSetUp, (), {
  if (Module.buslineText) return;
  const guard = "\u00a0\u00a0";
  const input = document.createElement("input");
  input.type = "text";
  input.id = "busline-text";
  input.autocomplete = "off";
  input.setAttribute("autocorrect", "off");
  input.setAttribute("autocapitalize", "off");
  input.spellcheck = false;
  input.setAttribute("aria-hidden", "true");
  // 16 px: smaller text makes phones zoom the page when the field takes the focus.
  input.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;font-size:16px;border:0;padding:0;";
  document.body.appendChild(input);
  const edits = [];
  let composing = false;
  const reset = () => { input.value = guard; input.setSelectionRange(guard.length, guard.length); };
  const read = () => {
    const v = input.value;
    if (v.startsWith(guard)) {
      if (v.length > guard.length) edits.push([1, v.slice(guard.length)]);
    } else {
      const kept = v.startsWith(guard.slice(0, 1)) ? 1 : 0;
      for (let i = kept; i < guard.length; ++i) edits.push([2, ""]);
      if (v.length > kept) edits.push([1, v.slice(kept)]);
    }
    reset();
  };
  input.addEventListener("compositionstart", () => { composing = true; });
  input.addEventListener("compositionend", () => { composing = false; read(); });
  input.addEventListener("input", () => { if (!composing) read(); });
  input.addEventListener("keydown", (e) => {
    if (e.key === "Enter") { e.preventDefault(); read(); edits.push([3, ""]); }
    e.stopPropagation();  // typing is not driving
  });
  input.addEventListener("keyup", (e) => e.stopPropagation());
  reset();
  Module.buslineText = { input, edits, reset };
});

// The next edit: 0 none, 1 text (copied to out), 2 backspace, 3 enter.
EM_JS(int, BuslineTextNext, (char* out, int size), {
  const t = Module.buslineText;
  if (!t || t.edits.length === 0) return 0;
  const [kind, text] = t.edits.shift();
  if (kind === 1) stringToUTF8(text, out, size);
  return kind;
});

EM_JS(void, BuslineTextFocus, (int shown), {
  const t = Module.buslineText;
  if (!t) return;
  if (shown) {
    if (document.activeElement !== t.input) { t.reset(); t.input.focus({ preventScroll: true }); }
  } else if (document.activeElement === t.input) {
    t.input.blur();
  }
});

// The page's notch insets in CSS pixels, through a probe element padded by env(safe-area-inset-*).
EM_JS(void, BuslineSafeArea, (double* out), {
  let probe = Module.buslineSafeProbe;
  if (!probe) {
    probe = document.createElement("div");
    probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left);";
    document.body.appendChild(probe);
    Module.buslineSafeProbe = probe;
  }
  const s = getComputedStyle(probe);
  HEAPF64[(out >> 3) + 0] = parseFloat(s.paddingLeft) || 0;
  HEAPF64[(out >> 3) + 1] = parseFloat(s.paddingRight) || 0;
  HEAPF64[(out >> 3) + 2] = parseFloat(s.paddingTop) || 0;
  HEAPF64[(out >> 3) + 3] = parseFloat(s.paddingBottom) || 0;
});

// The device's tilt as a steering wheel, from deviceorientation: the part of gravity along the
// screen's horizontal axis (whichever way the phone is turned), full at 25 degrees. NaN until the
// device has told an orientation (desktops never do).
EM_JS(void, BuslineTiltSetUp, (), {
  if (Module.buslineTiltReady) return;
  Module.buslineTiltReady = true;
  Module.buslineTilt = NaN;
  window.addEventListener("deviceorientation", (e) => {
    if (e.beta === null || e.gamma === null) return;
    const b = e.beta * Math.PI / 180, g = e.gamma * Math.PI / 180;
    // Gravity in the device axes: x to its right, y to its top (as held upright).
    const gx = Math.sin(g) * Math.cos(b), gy = -Math.sin(b);
    const angle = (screen.orientation && typeof screen.orientation.angle === "number") ? screen.orientation.angle
                  : (typeof window.orientation === "number" ? window.orientation : 0);
    let across;  // gravity along the screen"s rightward axis
    switch (((angle % 360) + 360) % 360) {
      case 90: across = -gy; break;
      case 270: across = gy; break;
      case 180: across = -gx; break;
      default: across = gx; break;
    }
    Module.buslineTilt = Math.max(-1, Math.min(1, across / Math.sin(25 * Math.PI / 180)));
  });
});

EM_JS(double, BuslineTilt, (), { return Module.buslineTilt; });

// Sound stops with the frames while the page is hidden, and goes on when it is back. Browsers start
// Web Audio only from a gesture, and a finger counts when it lifts (touchend), not when it lands
// (the touchstart that emscripten listens for once): each gesture tries until the sound runs.
EM_JS(void, BuslineSoundSetUp, (), {
  const resume = () => {
    if (Module.buslineSoundPaused || typeof AL === "undefined" || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
    if (AL.currentCtx.audioCtx.state === "suspended") AL.currentCtx.audioCtx.resume().catch(() => {});
  };
  for (const name of ["touchend", "mouseup", "keydown", "click"]) window.addEventListener(name, resume, true);
});

EM_JS(void, BuslineSoundPaused, (int paused), {
  Module.buslineSoundPaused = !!paused;
  if (typeof AL === "undefined" || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
  const ctx = AL.currentCtx.audioCtx;
  if (paused) ctx.suspend().catch(() => {}); else ctx.resume().catch(() => {});
});

EM_JS(int, BuslineRendererName, (char* out, int size), {
  const gl = GLctx;
  if (!gl) return 0;
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  const name = String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER));
  stringToUTF8(name + " (" + gl.getParameter(gl.VERSION) + ")", out, size);
  return 1;
});

EM_JS(void, BuslineShare, (const char* text), {
  const t = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(t).catch((e) => console.log("share: the clipboard refused the text: " + e));
  if (navigator.share)
    navigator.share({ text: t }).catch((e) => { if (e.name !== "AbortError") console.log("share: " + e); });
});

EM_JS(int, BuslineCanShare, (), {
  return (navigator.share || (navigator.clipboard && navigator.clipboard.writeText)) ? 1 : 0;
});
// clang-format on

WebWindow* Self(void* data) { return static_cast<WebWindow*>(data); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
    Self(data)->MouseMove(static_cast<double>(e->clientX), static_cast<double>(e->clientY),
                          static_cast<double>(e->movementX), static_cast<double>(e->movementY), (e->buttons & 1) != 0);
  else
    Self(data)->MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, static_cast<double>(e->clientX),
                            static_cast<double>(e->clientY));
  return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                   : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                        : 3;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged)
      Self(data)->Touch(kind, t.identifier, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
  }
  return EM_TRUE;  // no emulated mouse, no page scrolling or zooming under the game
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  return Self(data)->Key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->code, e->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  Self(data)->Visibility(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* data) {
  Self(data)->Context(true);
  return EM_TRUE;  // prevented: the browser then gives the context back when it can
}

EM_BOOL OnContextRestored(int, const void*, void* data) {
  Self(data)->Context(false);
  return EM_TRUE;
}

bool IsTextField(const engine::SceneObject* object) {
  if (!object) return false;
  const auto* field = object->Get<engine::TextInput>();
  return field && field->interactable && field->Enabled() && object->ActiveInHierarchy();
}

}  // namespace

std::unique_ptr<WebWindow> WebWindow::Open(engine::UiSystem& ui, const PageOptions& options, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    error = "this browser has no WebGL 2";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebWindow> w(new WebWindow(ui, options));
  w->context_ = static_cast<int>(context);
  void* self = w.get();
  emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(self, EM_TRUE, OnVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, self, EM_TRUE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, self, EM_TRUE, OnContextRestored);
  BuslineTextSetUp();
  BuslineTiltSetUp();
  BuslineSoundSetUp();
  w->Resize();
  return w;
}

WebWindow::~WebWindow() {
  for (const char* target : {kCanvas, EMSCRIPTEN_EVENT_TARGET_WINDOW}) {
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
  }
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebWindow::SetPageOptions(const PageOptions& options) {
  options_ = options;
  size_ = {};
  Resize();
}

void WebWindow::Resize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double dpr = emscripten_get_device_pixel_ratio();  // changes with the page's zoom, or another screen
  if (cssW == cssWidth_ && cssH == cssHeight_ && dpr == devicePixelRatio_ && size_.width > 0) return;
  cssWidth_ = cssW;
  cssHeight_ = cssH;
  devicePixelRatio_ = dpr;
  size_ = FitDrawable(cssW, cssH, dpr, options_);
  emscripten_set_canvas_element_size(kCanvas, size_.width, size_.height);
  double insets[4] = {};
  BuslineSafeArea(insets);
  const float r = size_.ratio;
  safeArea_ = {static_cast<float>(insets[0]) * r, static_cast<float>(insets[1]) * r, static_cast<float>(insets[2]) * r,
               static_cast<float>(insets[3]) * r};
  ui_.SetSafeArea(safeArea_);
  ui_.SetDensity(r);  // a CSS pixel is the page's density-independent pixel
}

engine::Vec2 WebWindow::ToPixels(double clientX, double clientY) const {
  const double sx = size_.width / std::max(1.0, cssWidth_), sy = size_.height / std::max(1.0, cssHeight_);
  return {static_cast<float>((clientX + 0.5) * sx), static_cast<float>(size_.height - (clientY + 0.5) * sy)};
}

void WebWindow::MouseButton(bool down, double clientX, double clientY) {
  const engine::Vec2 p = ToPixels(clientX, clientY);
  if (down) {
    mouseDown_ = true;
    ui_.PointerDown(kMousePointer, p);
  } else if (mouseDown_) {  // the release is heard on the whole page; only a press on the game counts
    mouseDown_ = false;
    FocusTextAt(p);
    ui_.PointerUp(kMousePointer, p);
  }
}

void WebWindow::MouseMove(double clientX, double clientY, double movementX, double movementY, bool leftHeld) {
  const double scale = size_.ratio;
  mouseX_ += static_cast<float>(movementX * scale);
  mouseY_ -= static_cast<float>(movementY * scale);
  if (leftHeld && mouseDown_) ui_.PointerMove(kMousePointer, ToPixels(clientX, clientY));
}

void WebWindow::Touch(int kind, long id, double clientX, double clientY) {
  const engine::Vec2 p = ToPixels(clientX, clientY);
  if (kind == 0) {
    fingers_.push_back({id, p, {}, nextFingerPointer_});
    ui_.PointerDown(nextFingerPointer_, p);
    nextFingerPointer_ = nextFingerPointer_ >= 1000000 ? 1 : nextFingerPointer_ + 1;
    return;
  }
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
  if (it == fingers_.end()) return;
  it->moved = it->moved + (p - it->position);
  it->position = p;
  if (kind == 1) {
    ui_.PointerMove(it->pointer, p);
    return;
  }
  if (kind == 2) FocusTextAt(p);
  ui_.PointerUp(it->pointer, p);
  fingers_.erase(it);
}

// A tap that ends on a text field opens the phone's keyboard now, while the browser still counts
// it as the player's gesture (the field itself takes the focus in the next frame).
void WebWindow::FocusTextAt(engine::Vec2 position) {
  if (!IsTextField(ui_.TargetAt(position))) return;
  BuslineTextFocus(1);
  keyboardShown_ = true;
  keyboardGrace_ = kKeyboardGraceFrames;
}

bool WebWindow::Key(bool down, const std::string& code, bool repeat) {
  if (ui_.Focused()) return false;  // the hidden field has the keys
  bool HeldKeys::*key = nullptr;
  if (code == "ArrowUp" || code == "KeyW") key = &HeldKeys::up;
  if (code == "ArrowDown" || code == "KeyS") key = &HeldKeys::down;
  if (code == "ArrowLeft" || code == "KeyA") key = &HeldKeys::left;
  if (code == "ArrowRight" || code == "KeyD") key = &HeldKeys::right;
  if (code == "Space") key = &HeldKeys::space;
  if (code == "KeyQ") key = &HeldKeys::tiltLeft;
  if (code == "KeyE") key = &HeldKeys::tiltRight;
  if (key) {
    held_.*key = down;
    return true;
  }
  if (code == "KeyC") {
    if (down && !repeat) ++cameraPresses_;
    return true;
  }
  if (code == "Backspace" && down) {
    ui_.KeyPressed(engine::UiKey::Backspace);
    return true;
  }
  if ((code == "Enter" || code == "NumpadEnter") && down) {
    ui_.KeyPressed(engine::UiKey::Submit);
    return true;
  }
  return false;
}

void WebWindow::Visibility(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  BuslineSoundPaused(hidden ? 1 : 0);
  if (hidden) held_ = {};  // keys let go while away never arrive
}

void WebWindow::Context(bool lost) {
  contextLost_ = lost;
  if (!lost) {
    contextRestored_ = true;
    emscripten_webgl_make_context_current(context_);
  }
}

bool WebWindow::TakeContextRestored() { return std::exchange(contextRestored_, false); }

void WebWindow::Poll(InputFrame& frame) {
  Resize();
  for (char text[256]; int kind = BuslineTextNext(text, sizeof text);) {
    if (kind == 1) ui_.TextEntered(text);
    if (kind == 2) ui_.KeyPressed(engine::UiKey::Backspace);
    if (kind == 3) ui_.KeyPressed(engine::UiKey::Submit);
  }
  // The hidden field follows the game's: focused when a field begins editing, let go (keyboard
  // down) when it ends. A keyboard opened by a tap waits a few frames for the game to take the
  // tap (typing may already have begun), and closes if no field begins editing.
  const bool editing = ui_.Focused() != nullptr;
  if (editing != wasEditing_) {
    BuslineTextFocus(editing ? 1 : 0);
    wasEditing_ = editing;
    keyboardShown_ = editing;
    keyboardGrace_ = 0;
  } else if (!editing && keyboardShown_ && (keyboardGrace_ == 0 || --keyboardGrace_ == 0)) {
    BuslineTextFocus(0);
    keyboardShown_ = false;
  }
  frame.focused = !hidden_;
  frame.quit = false;
  frame.fullscreenToggled = false;
  frame.cameraPresses = cameraPresses_;
  cameraPresses_ = 0;
  frame.mouseX = mouseX_;
  frame.mouseY = mouseY_;
  mouseX_ = mouseY_ = 0;
  frame.keys = editing ? HeldKeys{} : held_;
  frame.touches.clear();
  for (Finger& f : fingers_) {
    frame.touches.push_back({f.position, f.moved});
    f.moved = {};
  }
  const double tilt = BuslineTilt();
  frame.deviceTilt.reset();
  if (std::isfinite(tilt)) frame.deviceTilt = static_cast<float>(tilt);
}

std::string WebWindow::Renderer() const {
  char name[256] = {};
  if (!BuslineRendererName(name, sizeof name)) {
    const auto* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return gl ? gl : "WebGL 2";
  }
  return name;
}

bool WebClipboard::SetText(const std::string& text) {
  if (!BuslineCanShare()) return false;
  BuslineShare(text.c_str());
  return true;
}

}  // namespace backends::web
