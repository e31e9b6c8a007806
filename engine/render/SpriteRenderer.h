#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {

// A flat picture in the 3D scene (a tyre, a rim, a logo on the bus), tinted by `color`.
class SpriteRenderer : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "SpriteRenderer";
  static void Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite).Field("color", &SpriteRenderer::color);
  }

  Sprite* sprite = nullptr;
  Color color;
};

}  // namespace engine
