#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace packages {

// Walks its object along a path of points at a set speed while enabled (a waiting passenger's
// mover is disabled in the scene data and enabled when the doors open), turning to face the
// way it goes, and stops at the last point. Its speed is in scene units per second of scaled
// time, so the game's pause slows it to a crawl. A missing point is skipped with one log line.
class WaypointMover : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "WaypointMover";
  static void Describe(engine::TypeBuilder<WaypointMover>& t) {
    t.Field("points", &WaypointMover::points).Field("speed", &WaypointMover::speed);
  }

  std::vector<engine::SceneObject*> points;
  float speed = 1.4f;  // a walking pace

  bool Finished() const { return next_ >= points.size(); }
  std::size_t NextPoint() const { return next_; }

  void Update() override;

private:
  std::size_t next_ = 0;
  bool reportedMissing_ = false;
};

}  // namespace packages
