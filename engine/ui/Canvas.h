#pragma once
// Layout of the user interface: a canvas covers the screen and scales its content from a
// reference resolution; rectangles are anchored in their parent's rectangle.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class UiSystem;

// A rectangle on the screen, in pixels, origin at the bottom left.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // Half open, so that two widgets sharing an edge never both hold a point on it.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend constexpr bool operator==(Rect, Rect) = default;
};

// The root of a user interface. An outermost canvas covers the screen's safe area (the screen
// less the edges a phone keeps for its notch, UiSystem::SafeArea), or the whole screen when
// fitSafeArea is off, less a band of clearTop density-independent pixels at its top (room for
// what is drawn over the game there at a fixed size on every screen, whatever the canvas's
// scale: a banner of the platform's); its content is authored in canvas units for a screen of
// referenceWidth x referenceHeight, and one canvas unit is ScaleFactor() pixels. With w x h the
// size of the canvas's own rectangle:
//   expand:    scale = min(w / referenceWidth, h / referenceHeight)
//   otherwise: scale = (w / referenceWidth)^(1 - m) * (h / referenceHeight)^m
// with m = matchWidthOrHeight in 0..1 (0 follows the width, 1 the height, 0.5 the geometric
// mean of both). Expanding keeps the whole reference rectangle on every shape: a wider screen
// adds room at the sides, a taller one above and below, so content laid out in the reference
// rectangle and anchored to its edges is never cut off. A canvas inside another is laid out
// like any rectangle of its parent and uses the outermost canvas's scale; its sortOrder still
// orders it among all canvases for drawing and pointers (higher is on top; equal orders follow
// the scene order, later on top).
class Canvas : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Canvas";
  static void Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceWidth", &Canvas::referenceWidth)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("expand", &Canvas::expand)
        .Field("fitSafeArea", &Canvas::fitSafeArea)
        .Field("clearTop", &Canvas::clearTop)
        .Field("sortOrder", &Canvas::sortOrder);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Pixels per canvas unit on the current screen.
  float ScaleFactor() const;

  float referenceWidth = 1280;
  float referenceHeight = 720;
  float matchWidthOrHeight = 0.5f;
  bool expand = false;
  bool fitSafeArea = true;
  float clearTop = 0;  // density-independent pixels, UiSystem::Density
  int sortOrder = 0;
};

// The rectangle of a user-interface object, anchored in its parent's rectangle (a component
// beside the object's 3D transform, which the interface ignores). Anchors and pivot are
// fractions of the parent's rectangle (x and y; z is unused), positions and sizes are canvas
// units:
//   anchor box = the parent's rectangle between anchorMin and anchorMax
//   size       = anchor box size + sizeDelta
//   the pivot point sits at anchor box min + anchor box size * pivot + anchoredPosition
// An object under a canvas without a UiRect takes its parent's rectangle.
// ignoreSafeArea is for backdrops that fill the screen behind a notch or a canvas's clear band:
// each edge of the parent's rectangle that lies on the border of the outermost canvas's rectangle
// counts as lying on the screen's edge instead.
class UiRect : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "UiRect";
  static void Describe(TypeBuilder<UiRect>& t) {
    t.Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("sizeDelta", &UiRect::sizeDelta)
        .Field("ignoreSafeArea", &UiRect::ignoreSafeArea);
  }

  // Its place within a parent rectangle, `scale` pixels per canvas unit.
  Rect Place(const Rect& parent, float scale) const;
  // Its place on the screen now.
  Rect ScreenRect() const;

  Vec3 anchorMin{0.5f, 0.5f, 0};
  Vec3 anchorMax{0.5f, 0.5f, 0};
  Vec3 pivot{0.5f, 0.5f, 0};
  Vec3 anchoredPosition;
  Vec3 sizeDelta{100, 100, 0};
  bool ignoreSafeArea = false;
};

// The outermost canvas on or above an object; null outside any canvas.
Canvas* RootCanvasOf(const SceneObject& object);
// Pixels per canvas unit for the object; 1 outside any canvas.
float CanvasScaleOf(const SceneObject& object);
// Where the object lies on the screen: an outermost canvas covers the screen, a UiRect is
// placed in its parent's rectangle, any other object takes its parent's. Objects outside any
// canvas are laid out against the whole screen at scale 1.
Rect ScreenRectOf(const SceneObject& object);
// Where a child lies within its parent's rectangle `parent` (its UiRect's place, or the parent's
// rectangle); the drawing and the hit tests walk the tree with it.
Rect ChildRect(const SceneObject& child, const Rect& parent, float scale);
// The screen less the safe area's insets (never less than nothing).
Rect SafeRect(const UiSystem& ui);

}  // namespace engine
