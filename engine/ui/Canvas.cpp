#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnable() { UiSystem::Of(GetRuntime()).AddCanvas(*this); }

void Canvas::OnDisable() { LeaveUi(*this); }

float Canvas::ScaleFactor() const {
  const UiSystem& ui = UiSystem::Of(GetRuntime());
  if (!(referenceWidth > 0) || !(referenceHeight > 0)) return 1.0f;
  const double m = Clamp01(std::isnan(matchWidthOrHeight) ? 0.5f : matchWidthOrHeight);
  const double byWidth = std::log2(ui.ScreenWidth() / static_cast<double>(referenceWidth));
  const double byHeight = std::log2(ui.ScreenHeight() / static_cast<double>(referenceHeight));
  return static_cast<float>(std::exp2((1 - m) * byWidth + m * byHeight));
}

Rect UiRect::Place(const Rect& parent, float scale) const {
  const float minX = parent.x + parent.width * anchorMin.x;
  const float minY = parent.y + parent.height * anchorMin.y;
  const float boxW = parent.width * (anchorMax.x - anchorMin.x);
  const float boxH = parent.height * (anchorMax.y - anchorMin.y);
  const float w = boxW + sizeDelta.x * scale;
  const float h = boxH + sizeDelta.y * scale;
  const float pivotX = minX + boxW * pivot.x + anchoredPosition.x * scale;
  const float pivotY = minY + boxH * pivot.y + anchoredPosition.y * scale;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

Rect UiRect::ScreenRect() const { return ScreenRectOf(Object()); }

Canvas* RootCanvasOf(const SceneObject& object) {
  Canvas* root = nullptr;
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (Canvas* c = o->Get<Canvas>()) root = c;
  return root;
}

float CanvasScaleOf(const SceneObject& object) {
  const Canvas* root = RootCanvasOf(object);
  return root ? root->ScaleFactor() : 1.0f;
}

Rect ScreenRectOf(const SceneObject& object) {
  const Rect screen = UiSystem::Of(object.GetRuntime()).ScreenRect();
  if (object.Get<Canvas>() && RootCanvasOf(object) == object.Get<Canvas>()) return screen;
  const Rect parent = object.Parent() ? ScreenRectOf(*object.Parent()) : screen;
  if (const UiRect* rect = object.Get<UiRect>()) return rect->Place(parent, CanvasScaleOf(object));
  return parent;
}

}  // namespace engine
