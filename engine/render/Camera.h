#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {

// A view of the scene. Data for the renderer; the active, enabled cameras draw in order of depth.
// A camera with a `targetTexture` draws into that picture instead of the screen (before the
// screen's cameras, and only while an interface image shows the picture); `mirrored` swaps its
// left and right, as a mirror shows the world. A camera with a `viewportRect` draws into that
// interface object's rectangle, wherever the layout puts it on any screen, and nothing while
// the object is hidden.
class Camera : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Camera";
  static void Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("aspect", &Camera::aspect)
        .Field("viewportX", &Camera::viewportX)
        .Field("viewportY", &Camera::viewportY)
        .Field("viewportWidth", &Camera::viewportWidth)
        .Field("viewportHeight", &Camera::viewportHeight)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("mirrored", &Camera::mirrored)
        .Field("viewportRect", &Camera::viewportRect);
  }

  // Width over height of what it shows on a screen of that size: `aspect` when set above 0,
  // otherwise the shape of its viewport on that screen.
  float Aspect(float screenWidth, float screenHeight) const;
  // The pixels it draws into on a target of that size (its texture, or the screen), origin at the
  // bottom left; none when there is nothing to draw into.
  std::optional<Rect> ViewportOn(int targetWidth, int targetHeight) const;
  // Where a world point appears on a screen of that size, in pixels from the bottom left; none
  // when it lies behind the near plane (or there is nothing to draw into).
  std::optional<Vec2> WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float aspect = 0;  // 0: follows the screen
  // The part of the screen it draws into, as fractions of the screen from the bottom left.
  float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
  int cullingMask = -1;  // layers drawn, one bit a layer; -1 draws all
  float depth = 0;       // cameras with a larger depth draw later, on top
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Texture* targetTexture = nullptr;  // a render target (see Texture); none draws on the screen
  bool mirrored = false;
  SceneObject* viewportRect = nullptr;  // replaces the viewport fractions
};

}  // namespace engine
