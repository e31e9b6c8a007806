#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace packages {

// A road as the minimap draws it: a band of `width` along `points` (local to the object), on
// the map layer only, so the level's own cameras never show it. Data for the renderer.
class MapRoad : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MapRoad";
  static void Describe(engine::TypeBuilder<MapRoad>& t) {
    t.Field("points", &MapRoad::points)
        .Field("width", &MapRoad::width)
        .Field("color", &MapRoad::color)
        .Field("layer", &MapRoad::layer)
        .Field("order", &MapRoad::order);
  }

  std::vector<engine::Vec3> points;
  float width = 8;
  engine::Color color{0.35f, 0.35f, 0.38f, 1};
  int layer = 8;  // the MiniMap's mapLayer
  int order = 0;  // drawn over roads of a lower order (a route over the streets)

  engine::Vec3 WorldPoint(std::size_t index) const;
  // Drawn by a camera whose layer mask includes this road's layer.
  bool VisibleTo(int cullingMask) const;
};

}  // namespace packages
