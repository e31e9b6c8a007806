#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

namespace packages {

// A top-down map: it sits on an object with an engine::Camera, follows a target (the bus
// marker) from `height` above, looks straight down and shows only the map layer. The view is
// orthographic-like: `size` is half the side of the square of ground it shows, and the camera's
// field of view is set to match at that height, so a renderer may draw it either way.
class MiniMap : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MiniMap";
  static void Describe(engine::TypeBuilder<MiniMap>& t) {
    t.Field("target", &MiniMap::target)
        .Field("height", &MiniMap::height)
        .Field("size", &MiniMap::size)
        .Field("rotateWithTarget", &MiniMap::rotateWithTarget)
        .Field("mapLayer", &MiniMap::mapLayer);
  }

  static constexpr int kLayerCount = 32;

  engine::SceneObject* target = nullptr;
  float height = 60;             // above the target, in scene units
  float size = 80;               // half the side of the ground square shown
  bool rotateWithTarget = true;  // the target's heading points up the map
  int mapLayer = 8;              // the layer the roads are drawn on, 0 to 31

  void Start() override;
  void LateUpdate() override;

  // The camera's layer mask: the map layer alone.
  int LayerMask() const { return 1 << mapLayer; }
  // Where a world point shows on the map, from (0, 0) bottom left to (1, 1) top right; the
  // target is at the centre. Outside 0..1 the point is off the map.
  engine::Vec2 ToMap(engine::Vec3 world) const;

private:
  void Follow();
  engine::Camera* camera_ = nullptr;
};

}  // namespace packages
