/*
 * Works out where interface objects lie on the screen, in pixels. ScreenRectOf climbs to the
 * outermost canvas, or to the bare screen, and each level on the way back is placed by ChildRect
 * and UiRect::Place. The scale comes from the outermost canvas throughout. Nothing is cached here,
 * so results follow the current fields and screen size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnEnable() { UiSystem::Of(GetRuntime()).AddCanvas(*this); }

void Canvas::OnDisable() { LeaveUi(*this); }

namespace {

// The rectangle an outermost canvas covers.
Rect RootRect(const Canvas& canvas) {
  const UiSystem& ui = UiSystem::Of(canvas.GetRuntime());
  Rect r = canvas.fitSafeArea ? SafeRect(ui) : ui.ScreenRect();
  const float band = std::isfinite(canvas.clearTop) && canvas.clearTop > 0 ? canvas.clearTop * ui.Density() : 0.0f;
  // The origin is at the bottom, so reducing the height alone takes the band off the top.
  r.height = std::max(0.0f, r.height - band);
  return r;
}

// Half a pixel of tolerance absorbs the float error of rectangles computed through several levels.
bool Near(float a, float b) { return std::fabs(a - b) < 0.5f; }

}  // namespace

// Blending logarithms gives the weighted geometric mean. For 2560 x 720 against 1280 x 720 the
// logs are 1 and 0, so a match of 0.5 gives about 1.41, and expand gives 1.
float Canvas::ScaleFactor() const {
  // The negated tests catch NaN too, and keep zero out of the logarithms.
  if (!(referenceWidth > 0) || !(referenceHeight > 0)) return 1.0f;
  const Rect own = RootRect(*this);
  if (!(own.width > 0) || !(own.height > 0)) return 1.0f;
  const double byWidth = std::log2(own.width / static_cast<double>(referenceWidth));
  const double byHeight = std::log2(own.height / static_cast<double>(referenceHeight));
  if (expand) return static_cast<float>(std::exp2(std::min(byWidth, byHeight)));
  const double m = Clamp01(std::isnan(matchWidthOrHeight) ? 0.5f : matchWidthOrHeight);
  return static_cast<float>(std::exp2((1 - m) * byWidth + m * byHeight));
}

Rect SafeRect(const UiSystem& ui) {
  const Insets in = ui.SafeArea();
  const Rect screen = ui.ScreenRect();
  const float left = std::min(in.left, screen.width), bottom = std::min(in.bottom, screen.height);
  return {left, bottom, std::max(0.0f, screen.width - left - in.right),
          std::max(0.0f, screen.height - bottom - in.top)};
}

// Across a parent 1000 wide with anchors 0 and 1, pivot 0.5, sizeDelta.x -40 and scale 2, the
// width is 920 and the left edge 40.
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
  // Does not stop at the first canvas: the last one found is the outermost.
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (Canvas* c = o->Get<Canvas>()) root = c;
  return root;
}

float CanvasScaleOf(const SceneObject& object) {
  const Canvas* root = RootCanvasOf(object);
  return root ? root->ScaleFactor() : 1.0f;
}

Rect ChildRect(const SceneObject& child, const Rect& parent, float scale) {
  const UiRect* rect = child.Get<UiRect>();
  if (!rect) return parent;
  if (!rect->ignoreSafeArea) return rect->Place(parent, scale);
  const UiSystem& ui = UiSystem::Of(child.GetRuntime());
  const Canvas* root = RootCanvasOf(child);
  const Rect safe = root ? RootRect(*root) : SafeRect(ui), screen = ui.ScreenRect();
  float x0 = parent.x, y0 = parent.y, x1 = parent.x + parent.width, y1 = parent.y + parent.height;
  // Each edge is tested on its own, so a parent touching just one border is stretched on that side
  // alone.
  if (Near(x0, safe.x)) x0 = screen.x;
  if (Near(y0, safe.y)) y0 = screen.y;
  if (Near(x1, safe.x + safe.width)) x1 = screen.x + screen.width;
  if (Near(y1, safe.y + safe.height)) y1 = screen.y + screen.height;
  return rect->Place({x0, y0, x1 - x0, y1 - y0}, scale);
}

Rect ScreenRectOf(const SceneObject& object) {
  const Canvas* own = object.Get<Canvas>();
  // A nested canvas fails this test and is laid out like any other child.
  if (own && RootCanvasOf(object) == own) return RootRect(*own);
  const Rect parent = object.Parent() ? ScreenRectOf(*object.Parent()) : UiSystem::Of(object.GetRuntime()).ScreenRect();
  // Every level climbs to the root again for the scale; code walking down a tree can pass the
  // parent's rectangle and scale to ChildRect instead.
  return ChildRect(object, parent, CanvasScaleOf(object));
}

}  // namespace engine
