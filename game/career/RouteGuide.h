#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class TextLabel;
}

namespace packages {
class MapRoad;
class MiniMap;
}  // namespace packages

namespace game {

class PlayerScript;

// Shows the player the way through the level being played, from the level's own route (its
// "Route" waypoints), so it serves whatever route a level is given: the rest of the route drawn
// on the minimap, the next station still to serve and the finish marked on it (held at the
// map's edge while off it), and a 3D arrow over the road at the next junction on the way,
// pointing where to go. Turns are where the route changes heading; straight crossings are where
// it crosses another road of the map.
class RouteGuide : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "RouteGuide";
  static void Describe(engine::TypeBuilder<RouteGuide>& t);

  enum class Turn { Left, Right, Straight };
  struct Junction {
    engine::Vec3 position;
    engine::Vec3 heading;  // the way the bus comes in, on the ground
    Turn turn = Turn::Straight;
    float along = 0;  // metres along the route
  };

  PlayerScript* mission = nullptr;           // the bus's mission handler: its level groups
  engine::TextLabel* levelNumber = nullptr;  // beside "LEVEL" in the top bar: the level, from 1
  packages::MiniMap* map = nullptr;
  packages::MapRoad* routeLine = nullptr;     // filled with the route still ahead
  packages::MapRoad* stationMark = nullptr;   // a square on the next station
  packages::MapRoad* finishMark = nullptr;    // a square on the finish
  engine::SceneObject* arrow = nullptr;       // faces the bus coming in, above the junction
  engine::SceneObject* arrowGlyph = nullptr;  // its arrow, pointing up, turned for left and right
  float showDistance = 90;                    // metres before a junction the arrow shows
  float arrowHeight = 6;

  void Start() override;
  void Update() override;

  // What the guide found for the level; for tests and the content check.
  const std::vector<engine::Vec3>& Route() const { return route_; }
  const std::vector<Junction>& Junctions() const { return junctions_; }
  // The junctions of a route: its turns and the places it crosses one of `roads` (each a
  // polyline on the ground) at a wide angle away from a turn.
  static std::vector<Junction> FindJunctions(const std::vector<engine::Vec3>& route,
                                             const std::vector<std::vector<engine::Vec3>>& roads);

private:
  void Build();
  void Advance(engine::Vec3 bus);
  float Along(engine::Vec3 bus) const;
  void Mark(packages::MapRoad* mark, engine::SceneObject* target, engine::Vec3 where);
  void ShowArrow(engine::Vec3 bus);

  std::vector<engine::Vec3> route_;
  std::vector<float> cumulative_;
  std::vector<Junction> junctions_;
  std::vector<engine::SceneObject*> stations_;  // the level's Pickups' objects, in route order
  engine::SceneObject* finish_ = nullptr;
  engine::Vec3 finishPoint_;
  std::size_t last_ = 0;  // the route's point nearest the finish: the line ends there
  std::size_t next_ = 0;  // the route point the bus drives to
  bool built_ = false;
};

}  // namespace game
