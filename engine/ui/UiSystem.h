#pragma once
// Pointer and keyboard routing for the user interface, one per run.
//
// The window (or a scenario, or a test) queues pointer and key events; they are handled in the
// next frame's input phase, in the order queued. Positions are screen pixels, origin at the
// bottom left. Each pointer id (mouse, finger) is routed on its own:
//   - its target is found at the press: the topmost raycast-target graphic under it (higher
//     canvas sortOrder first; within a canvas later siblings and deeper children are on top),
//     or the nearest object above that graphic with a widget that takes pointers (button,
//     slider, drop-down, text field, pointer trigger); a press that reaches no interactable
//     button, slider, drop-down or text field so (nothing, a picture, a drag area) goes
//     to the nearest interactable widget smaller than kFingerSize density-independent pixels
//     whose rectangle, grown to that size about its middle, holds the press, when nothing lies
//     over that widget's middle and, for a press on an object that hears presses itself (a drag
//     area, a steering wheel: anything but a plain picture or text), the widget lies on that
//     object (a phone's touch target is bigger than a small button's picture);
//   - a press on an interactable widget acts (a slider jumps to the pointer, a text field
//     begins editing); a press on a widget that is not interactable is ignored by the widget;
//   - moves while pressed drag a pressed slider; past a drag threshold of kDragThreshold
//     pixels they are also raw drag events;
//   - the release goes to the press target; released over the same target, the widget acts
//     (a button clicks, a drop-down opens or closes) and the raw click event follows.
// Raw events (Behaviour::OnPointerDown/Up/Click/Drag) go to every active, enabled behaviour
// on the target object, widget first, and to the listeners; their positions are in the
// target canvas's units (pixels when a pointer pressed on nothing). A press ends silently
// (no release, no click) when a widget or graphic of its target object is disabled,
// deactivated or destroyed. A press for a pointer that is already down first releases it
// where it was, without a click. A press anywhere but on the focused text field ends its
// editing. A disabled canvas hides its content from pointers.
// Typed text and keys go to the focused text field.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Runtime;
class SceneObject;
class TextInput;
class DropDown;

enum class UiKey { Backspace, Submit };

// Screen edges a phone keeps for its notch and rounded corners, in pixels; zero on desktops.
struct Insets {
  float left = 0, right = 0, top = 0, bottom = 0;
  friend constexpr bool operator==(Insets, Insets) = default;
};

class UiSystem {
public:
  static constexpr int kDefaultScreenWidth = 1280;
  static constexpr int kDefaultScreenHeight = 720;
  static constexpr float kDragThreshold = 10;
  static constexpr float kFingerSize = 44;  // density-independent pixels

  explicit UiSystem(Runtime& runtime);
  static UiSystem& Of(Runtime& runtime);

  void SetScreenSize(int width, int height);  // non-positive sizes are refused and logged
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  Rect ScreenRect() const { return {0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}; }
  // The window or the page says which edges are kept; negative or non-finite values count as 0.
  void SetSafeArea(Insets insets);
  Insets SafeArea() const { return safeArea_; }
  // Screen pixels per density-independent pixel (a phone's "dp", a page's CSS pixel): 1 on a
  // desktop, the device pixel ratio in a browser. Values that are not positive and finite count as 1.
  void SetDensity(float pixelsPerDp);
  float Density() const { return density_; }

  // Input, queued for the next input phase.
  void PointerDown(int pointerId, Vec2 position);
  void PointerMove(int pointerId, Vec2 position);
  void PointerUp(int pointerId, Vec2 position);
  void TextEntered(std::string text);
  void KeyPressed(UiKey key);
  // Handles the queued input now; the input phase of every frame calls it.
  void ProcessInput();

  // The object a press at this place would reach, or null.
  SceneObject* TargetAt(Vec2 position) const;
  // The same without a finger's margin: what is drawn there (for tests of what covers what).
  SceneObject* DrawnTargetAt(Vec2 position) const { return DirectHit(position).target; }
  bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) > 0; }
  Vec2 PointerPosition(int pointerId) const;  // of a pointer that is down
  int PointersDown() const { return static_cast<int>(pointers_.size()); }
  TextInput* Focused() const { return focused_; }
  DropDown* OpenDropDown() const { return openDropDown_; }

  // Behaviours that hear the raw events of every pointer, whatever its target (the garage's
  // orbit camera). A listener must remove itself in its OnDisable.
  void AddListener(Behaviour& listener);
  void RemoveListener(Behaviour& listener);

  // Used by the widgets.
  void AddCanvas(Canvas& canvas);
  void Leave(Behaviour& component);  // a UI component is being disabled
  void SetFocus(TextInput* input);   // ends the previous field's editing, begins the new one's
  void SetOpenDropDown(DropDown* dropDown);

private:
  struct Event {
    enum class Kind { Down, Move, Up, Text, Key } kind;
    int pointerId = 0;
    Vec2 position;
    std::string text;
    UiKey key = UiKey::Submit;
  };
  struct Pointer {
    Vec2 position;
    Vec2 pressPosition;
    SceneObject* target = nullptr;  // cleared when the target leaves
    Behaviour* widget = nullptr;    // the widget the press reached, if it accepted it
    int option = -1;                // a pressed row of the open drop-down list
    bool dragging = false;
    float scale = 1;  // pixels per canvas unit at the target
  };
  struct Hit {
    SceneObject* target = nullptr;
    float scale = 1;
  };
  enum class Raw { Down, Up, Click, Drag };

  Hit HitTest(Vec2 position) const;
  Hit DirectHit(Vec2 position) const;  // the graphic's own target, without the finger's margin
  std::vector<Canvas*> CanvasesTopFirst() const;
  void HandleDown(int id, Vec2 position);
  void HandleMove(int id, Vec2 position);
  void HandleUp(int id, Vec2 position, bool mayClick = true);
  void Deliver(int id, Raw raw, SceneObject* target, Vec2 position, Vec2 delta);
  bool StillTarget(int id, SceneObject* target) const;
  static bool Accepts(const Behaviour& widget);  // active, enabled and interactable

  Runtime& runtime_;
  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;
  Insets safeArea_;
  float density_ = 1;
  std::vector<Event> queue_;
  std::map<int, Pointer> pointers_;  // the pointers that are down
  std::vector<Canvas*> canvases_;
  std::vector<Behaviour*> listeners_;
  TextInput* focused_ = nullptr;
  DropDown* openDropDown_ = nullptr;
  bool processing_ = false;
};

// For a UI component's OnDisable: tells the run's UiSystem, if there is one.
void LeaveUi(Behaviour& component);

}  // namespace engine
