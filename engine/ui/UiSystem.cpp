/*
 * Turns queued pointer, text and key events into widget actions and handler calls, in one batch
 * each time the input hook runs. A press is hit-tested through the canvases from the top down, and
 * the object found stays in the pointer's entry until release, so drags and the release go to it
 * wherever the pointer has moved. Those entries, the focus, the open drop-down and the canvas and
 * listener lists are raw pointers. Leave clears them when a component goes, and delivery therefore
 * checks the target again between handlers.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// A graphic counts only while its component is active and enabled and its raycastTarget is set;
// otherwise presses pass through to whatever lies below.
bool HasRaycastGraphic(const SceneObject& o) {
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
    if (auto* raw = dynamic_cast<const RawImage*>(c.get()); raw && raw->raycastTarget) return true;
    if (auto* label = dynamic_cast<const TextLabel*>(c.get()); label && label->raycastTarget) return true;
  }
  return false;
}

// Only a picture or text in its rectangle: nothing on it hears a press.
bool PlainPicture(const SceneObject& o) {
  for (const auto& c : o.Components()) {
    const Behaviour* b = c.get();
    if (b->IsActiveAndEnabled() && !dynamic_cast<const Image*>(b) && !dynamic_cast<const RawImage*>(b) &&
        !dynamic_cast<const TextLabel*>(b) && !dynamic_cast<const UiRect*>(b))
      return false;
  }
  return true;
}

// Wider than PressedWidget: it also takes in PointerTrigger and ignores interactable. A button
// that is switched off therefore still stops a press, although it does nothing with it.
bool TakesPointers(const Behaviour& b) {
  return dynamic_cast<const Button*>(&b) || dynamic_cast<const Slider*>(&b) || dynamic_cast<const DropDown*>(&b) ||
         dynamic_cast<const TextInput*>(&b) || dynamic_cast<const PointerTrigger*>(&b);
}

bool HasPointerWidget(const SceneObject& o) {
  for (const auto& c : o.Components())
    if (c->IsActiveAndEnabled() && TakesPointers(*c)) return true;
  return false;
}

// The widget on the target that a press reaches, when it accepts presses now.
Behaviour* PressedWidget(const SceneObject& o) {
  // The first active widget decides. If it is not interactable the answer is null, even when
  // another widget follows it on the same object.
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* b = dynamic_cast<Button*>(c.get())) return b->interactable ? b : nullptr;
    if (auto* s = dynamic_cast<Slider*>(c.get())) return s->interactable ? s : nullptr;
    if (auto* d = dynamic_cast<DropDown*>(c.get())) return d->interactable ? d : nullptr;
    if (auto* t = dynamic_cast<TextInput*>(c.get())) return t->interactable ? t : nullptr;
  }
  return nullptr;
}

// The topmost raycast target at `p` within `o`, whose rectangle is `rect`: later children
// first, each child's own children before the child itself.
SceneObject* Topmost(SceneObject& o, const Rect& rect, float scale, Vec2 p) {
  for (std::size_t i = o.ChildCount(); i-- > 0;) {
    SceneObject& child = o.Child(i);
    // A nested canvas is skipped because it is tested as a root of its own, in its own sort order.
    if (!child.ActiveInHierarchy() || child.IsDestroyPending() || child.Get<Canvas>()) continue;
    // Children are tried even when `p` lies outside the parent's rectangle, so a child that sticks
    // out can still be hit.
    if (SceneObject* hit = Topmost(child, ChildRect(child, rect, scale), scale, p)) return hit;
  }
  return (rect.Contains(p) && HasRaycastGraphic(o)) ? &o : nullptr;
}

// The interactable widgets within `o` (whose rectangle is `rect`) that are smaller than `finger` pixels either way and
// whose rectangle, grown to it, holds `p`.
void SmallWidgetsNear(SceneObject& o, const Rect& rect, float scale, Vec2 p, float finger,
                      std::vector<std::pair<SceneObject*, Rect>>& out) {
  for (std::size_t i = 0; i < o.ChildCount(); ++i) {
    SceneObject& child = o.Child(i);
    if (!child.ActiveInHierarchy() || child.IsDestroyPending() || child.Get<Canvas>()) continue;
    const Rect r = ChildRect(child, rect, scale);
    if ((r.width < finger || r.height < finger) && PressedWidget(child)) {
      const float w = std::max(r.width, finger), h = std::max(r.height, finger);
      // Grows the rectangle evenly around its middle: 20 pixels wide at x 100 with a finger of 48
      // becomes x 86, width 48.
      const Rect grown{r.x - (w - r.width) / 2, r.y - (h - r.height) / 2, w, h};
      // The original rectangle is stored, not the grown one, so that distances are measured to
      // what is drawn.
      if (grown.Contains(p)) out.push_back({&child, r});
    }
    SmallWidgetsNear(child, r, scale, p, finger, out);
  }
}

// Zero inside the rectangle, otherwise the straight-line distance to its nearest edge or corner.
// From x 10 and width 20, a point at x 36 has dx 6.
float DistanceTo(const Rect& r, Vec2 p) {
  const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.width)});
  const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.height)});
  return std::sqrt(dx * dx + dy * dy);
}

// Scene order as a sortable key: the scene (active, then kept), then sibling indices.
std::vector<int> TreeOrder(Runtime& runtime, const SceneObject& o) {
  // Collected from the object up to its root and then reversed, so keys compare from the scene
  // downwards. Child 1 of root 2 in the active scene gets {0, 2, 1}; a parent's key is a prefix of
  // its child's and sorts before it.
  std::vector<int> key;
  for (const SceneObject* p = &o; p; p = p->Parent()) key.push_back(p->SiblingIndex());
  key.push_back(&o.GetScene() == &runtime.KeptScene() ? 1 : 0);
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {
  canvases_.reserve(64);
  listeners_.reserve(256);
}

// Creates the system on first use and hangs it on the runtime. The hook keeps a bare pointer, so
// the service must stay in place for as long as the hook can run.
UiSystem& UiSystem::Of(Runtime& runtime) {
  if (UiSystem* existing = runtime.Service<UiSystem>()) return *existing;
  auto ui = std::make_shared<UiSystem>(runtime);
  UiSystem* raw = ui.get();
  runtime.SetService(std::move(ui));
  runtime.AddInputHook([raw] { raw->ProcessInput(); });
  return *raw;
}

// Asks for the service directly and not through Of, so a component that leaves does not create a
// UI system where there was none.
void LeaveUi(Behaviour& component) {
  if (UiSystem* ui = component.GetRuntime().Service<UiSystem>()) ui->Leave(component);
}

// A size that is not positive is refused with a warning and the earlier one stays, so later layout
// does not see a zero or negative screen.
void UiSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    runtime_.GetLog().Warning("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                              " refused; it stays " + std::to_string(screenWidth_) + "x" +
                              std::to_string(screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void UiSystem::SetSafeArea(Insets insets) {
  // Negative, infinite and NaN insets all become 0.
  auto edge = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  safeArea_ = {edge(insets.left), edge(insets.right), edge(insets.top), edge(insets.bottom)};
}

void UiSystem::SetDensity(float pixelsPerDp) {
  density_ = std::isfinite(pixelsPerDp) && pixelsPerDp > 0 ? pixelsPerDp : 1.0f;
}

// This and the other input calls only queue; nothing reacts until ProcessInput runs.
void UiSystem::PointerDown(int pointerId, Vec2 position) {
  queue_.push_back({Event::Kind::Down, pointerId, position, {}, {}});
}
void UiSystem::PointerMove(int pointerId, Vec2 position) {
  queue_.push_back({Event::Kind::Move, pointerId, position, {}, {}});
}
void UiSystem::PointerUp(int pointerId, Vec2 position) {
  queue_.push_back({Event::Kind::Up, pointerId, position, {}, {}});
}
void UiSystem::TextEntered(std::string text) { queue_.push_back({Event::Kind::Text, 0, {}, std::move(text), {}}); }
void UiSystem::KeyPressed(UiKey key) { queue_.push_back({Event::Kind::Key, 0, {}, {}, key}); }

void UiSystem::ProcessInput() {
  // Keeps a handler that ends up here again from starting a second batch inside the first.
  if (processing_) return;
  processing_ = true;
  // Events queued by the handlers wait for the next frame.
  std::vector<Event> events;
  events.swap(queue_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Down: HandleDown(e.pointerId, e.position); break;
      case Event::Kind::Move: HandleMove(e.pointerId, e.position); break;
      case Event::Kind::Up: HandleUp(e.pointerId, e.position); break;
      case Event::Kind::Text:
        // The focus is looked up for each event, so text that follows a press in the same batch
        // goes to the field that press focused.
        if (focused_) focused_->TypeText(e.text);
        break;
      case Event::Kind::Key:
        if (focused_ && e.key == UiKey::Backspace)
          focused_->Backspace();
        else if (focused_ && e.key == UiKey::Submit)
          focused_->Submit();
        break;
    }
  }
  processing_ = false;
}

// A pointer has an entry only between press and release; at other times this gives a default Vec2.
Vec2 UiSystem::PointerPosition(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? Vec2{} : it->second.position;
}

std::vector<Canvas*> UiSystem::CanvasesTopFirst() const {
  std::vector<std::pair<std::vector<int>, Canvas*>> order;
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled()) order.push_back({TreeOrder(runtime_, c->Object()), c});
  // A higher sortOrder comes first; among equals, the canvas later in scene order does, as it lies
  // on top.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.second->sortOrder != b.second->sortOrder) return a.second->sortOrder > b.second->sortOrder;
    return a.first > b.first;
  });
  std::vector<Canvas*> out;
  for (const auto& entry : order) out.push_back(entry.second);
  return out;
}

UiSystem::Hit UiSystem::HitTest(Vec2 position) const {
  const Hit direct = DirectHit(position);
  // A direct hit on a widget that accepts presses wins at once, so the search for nearby small
  // widgets cannot take a press away from it.
  if (direct.target && PressedWidget(*direct.target)) return direct;
  // A press just beside a widget too small for a finger reaches it, the nearest one first, when
  // nothing lies over its middle; a press on something that hears presses itself (a steering
  // wheel, the garage's orbit area, a panel) goes to a small widget lying on it (if only in part,
  // a close button on a corner), never to one beside it.
  const bool onDragArea = direct.target && !PlainPicture(*direct.target);
  const Rect area = onDragArea ? ScreenRectOf(*direct.target) : Rect{};
  auto within = [&](const Rect& r) {
    // Tests for overlap, not containment; rectangles that only share an edge do not count.
    return r.x < area.x + area.width && area.x < r.x + r.width && r.y < area.y + area.height && area.y < r.y + r.height;
  };
  // The finger size is multiplied by the density to get pixels, the unit of the position and the
  // rectangles.
  const float finger = kFingerSize * density_;
  Hit best;
  float bestDistance = std::numeric_limits<float>::infinity();
  std::vector<std::pair<SceneObject*, Rect>> near;
  for (Canvas* canvas : CanvasesTopFirst()) {
    SceneObject& root = canvas->Object();
    const float scale = CanvasScaleOf(root);
    near.clear();
    SmallWidgetsNear(root, ScreenRectOf(root), scale, position, finger, near);
    for (const auto& [widget, r] : near) {
      const float d = DistanceTo(r, position);
      // On equal distance the earlier candidate stays, which favours the higher canvas. The
      // DirectHit at the widget's middle drops widgets that something else covers there.
      if (d >= bestDistance || (onDragArea && !within(r)) ||
          DirectHit({r.x + r.width / 2, r.y + r.height / 2}).target != widget)
        continue;
      best = {widget, scale};
      bestDistance = d;
    }
  }
  return best.target ? best : direct;
}

UiSystem::Hit UiSystem::DirectHit(Vec2 position) const {
  for (Canvas* canvas : CanvasesTopFirst()) {
    SceneObject& root = canvas->Object();
    const float scale = CanvasScaleOf(root);
    SceneObject* graphic = Topmost(root, ScreenRectOf(root), scale, position);
    if (!graphic) continue;
    // Climbs from the graphic to the nearest object that takes pointers, so a press on a label
    // inside a button goes to the button. If there is none, the graphic itself is the target and
    // still hides the canvases below.
    for (SceneObject* o = graphic; o; o = o->Parent())
      if (HasPointerWidget(*o)) return {o, scale};
    return {graphic, scale};
  }
  return {};
}

SceneObject* UiSystem::TargetAt(Vec2 position) const { return HitTest(position).target; }

// False once Leave has cleared the entry's target or the entry is gone, so callers use it after
// running handlers.
bool UiSystem::StillTarget(int id, SceneObject* target) const {
  auto it = pointers_.find(id);
  return target && it != pointers_.end() && it->second.target == target;
}

void UiSystem::Deliver(int id, Raw raw, SceneObject* target, Vec2 position, Vec2 delta) {
  auto it = pointers_.find(id);
  // Handlers get canvas units: at scale 1.5, pixel 300 becomes 200. A missing entry or a scale of
  // zero falls back to 1, which avoids dividing by zero.
  const float scale = it != pointers_.end() && it->second.scale > 0 ? it->second.scale : 1.0f;
  const PointerEvent event{id, position * (1.0f / scale), delta * (1.0f / scale)};
  auto send = [&](Behaviour& b) {
    switch (raw) {
      case Raw::Down: b.OnPointerDown(event); break;
      case Raw::Up: b.OnPointerUp(event); break;
      case Raw::Click: b.OnPointerClick(event); break;
      case Raw::Drag: b.OnDrag(event); break;
    }
  };
  if (target) {
    std::vector<Behaviour*> receivers;
    // Copied first, so that a handler changing the object's components does not disturb the loop.
    for (const auto& c : target->Components()) receivers.push_back(c.get());
    for (Behaviour* b : receivers) {
      if (!StillTarget(id, target)) break;  // the target left during an earlier handler
      if (b->IsActiveAndEnabled()) send(*b);
    }
  }
  // The copy keeps the loop steady while handlers add or remove listeners. The lookup in the live
  // list skips those removed meanwhile; new ones hear the next event.
  const std::vector<Behaviour*> listeners = listeners_;
  for (Behaviour* b : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), b) == listeners_.end()) continue;
    if (target && &b->Object() == target) continue;  // heard it as part of the target
    if (b->IsActiveAndEnabled()) send(*b);
  }
}

void UiSystem::HandleDown(int id, Vec2 position) {
  // A release the window lost: hold-to-act controls hear it, but nothing is clicked.
  if (auto it = pointers_.find(id); it != pointers_.end()) HandleUp(id, it->second.position, false);

  // Any old entry was erased by HandleUp just above, so the press starts from a fresh one.
  Pointer& p = pointers_[id];
  p.position = p.pressPosition = position;

  // An open drop-down list lies above everything; a press elsewhere closes it and goes no
  // further, except on the drop-down itself, whose release closes it.
  if (DropDown* open = openDropDown_) {
    // A press on a row only remembers the row; HandleUp makes the choice. The target stays unset,
    // so just the listeners hear this press.
    if (int row = open->OptionAt(position); row >= 0) {
      p.widget = open;
      p.option = row;
      p.scale = CanvasScaleOf(open->Object());
      Deliver(id, Raw::Down, nullptr, position, {});
      return;
    }
    // The entry stays without target or widget, so the release that follows clicks nothing.
    if (HitTest(position).target != &open->Object()) {
      open->Hide();
      Deliver(id, Raw::Down, nullptr, position, {});
      return;
    }
  }

  const Hit hit = HitTest(position);
  p.target = hit.target;
  p.scale = hit.scale;
  p.widget = hit.target ? PressedWidget(*hit.target) : nullptr;
  auto* input = dynamic_cast<TextInput*>(p.widget);
  // Pressing anywhere but the focused field ends its editing, and does so before a newly pressed
  // field takes the focus.
  if (focused_ && focused_ != input) SetFocus(nullptr);

  if (auto* slider = dynamic_cast<Slider*>(p.widget))
    slider->SetValueFromPointer(position);
  else if (input)
    input->Focus();
  Deliver(id, Raw::Down, hit.target, position, {});
}

void UiSystem::HandleMove(int id, Vec2 position) {
  auto it = pointers_.find(id);
  // Moves without a press, such as a hovering mouse, are ignored.
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  // Must be taken before the stored position is overwritten in the next line.
  const Vec2 delta = position - p.position;
  p.position = position;
  if (p.option >= 0) return;
  // Entries leave the map only on release, so `p` outlives the handlers called here.
  if (auto* slider = dynamic_cast<Slider*>(p.widget); slider && Accepts(*slider)) slider->SetValueFromPointer(position);
  const Vec2 moved = position - p.pressPosition;
  // Compares squares, which saves a root: a move of 3 by 4 counts as 25. Distance is measured from
  // the press, and once dragging is set it stays set, even if the pointer comes back.
  if (!p.dragging && moved.x * moved.x + moved.y * moved.y >= kDragThreshold * kDragThreshold) p.dragging = true;
  if (p.dragging) Deliver(id, Raw::Drag, p.target, position, delta);
}

// With mayClick false the release is still delivered, but no row is chosen and no click follows.
void UiSystem::HandleUp(int id, Vec2 position, bool mayClick) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  it->second.position = position;

  if (it->second.option >= 0) {
    auto* dropDown = dynamic_cast<DropDown*>(it->second.widget);
    const int row = it->second.option;
    // The choice counts only if the release is on the row that was pressed and the same list is
    // still open.
    if (mayClick && dropDown && dropDown == openDropDown_ && dropDown->OptionAt(position) == row) {
      dropDown->SetValue(row);
      dropDown->Hide();
    }
    Deliver(id, Raw::Up, nullptr, position, {});
    pointers_.erase(id);
    return;
  }

  SceneObject* target = it->second.target;
  // Decided before the Up handlers run, as they may move or remove what lies under the pointer.
  const bool over = mayClick && target && HitTest(position).target == target;
  Deliver(id, Raw::Up, target, position, {});

  if (over && StillTarget(id, target)) {
    // Read again from the map after the Up handlers; StillTarget has just shown that the entry
    // exists.
    Behaviour* widget = pointers_[id].widget;
    if (auto* button = dynamic_cast<Button*>(widget))
      button->Click();
    else if (auto* dropDown = dynamic_cast<DropDown*>(widget); dropDown && Accepts(*dropDown)) {
      // A second press on an open drop-down's own box closes it here; HandleDown leaves its list
      // open for that.
      if (dropDown->IsExpanded())
        dropDown->Hide();
      else
        dropDown->Show();
    }
  }
  // If the target left during the steps above, the listeners still hear the click.
  if (over) Deliver(id, Raw::Click, StillTarget(id, target) ? target : nullptr, position, {});
  // Erased last, because Deliver takes the scale from the entry and StillTarget looks it up.
  pointers_.erase(id);
}

// Asked during a drag and at release, because a slider or drop-down may have been switched off
// since the press.
bool UiSystem::Accepts(const Behaviour& widget) {
  if (!widget.IsActiveAndEnabled()) return false;
  if (auto* s = dynamic_cast<const Slider*>(&widget)) return s->interactable;
  if (auto* d = dynamic_cast<const DropDown*>(&widget)) return d->interactable;
  return true;
}

void UiSystem::AddListener(Behaviour& listener) {
  // Adding twice has no effect, so a listener hears an event once and one removal is enough.
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void UiSystem::RemoveListener(Behaviour& listener) { std::erase(listeners_, &listener); }

void UiSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

// Clears the places where the system holds this component. The focus is dropped directly and not
// through SetFocus, so onEditEnd does not run for a field that is leaving.
void UiSystem::Leave(Behaviour& component) {
  std::erase(canvases_, &component);
  std::erase(listeners_, &component);
  if (focused_ == &component) focused_ = nullptr;
  if (openDropDown_ == &component) openDropDown_ = nullptr;
  SceneObject* object = &component.Object();
  for (auto& [id, p] : pointers_) {
    if (p.widget == &component) {
      p.widget = nullptr;
      // Without this the release would still be handled as a choice from the list.
      p.option = -1;
    }
    // Applies whichever component of the pressed object leaves, so the press is cancelled for the
    // whole object.
    if (p.target == object) {
      p.target = nullptr;
      p.widget = nullptr;
    }
  }
}

void UiSystem::SetFocus(TextInput* input) {
  if (focused_ == input) return;
  if (TextInput* previous = focused_) {
    // Cleared before the bindings run, so an onEditEnd handler finds no field focused.
    focused_ = nullptr;
    InvokeBindings(*previous, "onEditEnd", previous->onEditEnd, previous->Text());
  }
  // A null or inactive field gets no focus, but the previous one has lost it by then.
  if (input && input->IsActiveAndEnabled()) {
    focused_ = input;
    InvokeBindings(*input, "onEditBegin", input->onEditBegin, input->Text());
  }
}

void UiSystem::SetOpenDropDown(DropDown* dropDown) {
  if (openDropDown_ == dropDown) return;
  DropDown* previous = openDropDown_;
  // Switched before the previous list is marked closed, so the system tracks one open list at a
  // time.
  openDropDown_ = dropDown;
  if (previous) previous->expanded_ = false;
}

}  // namespace engine
