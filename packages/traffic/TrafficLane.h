#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace packages {

// One lane of road for the computer cars: waypoints in driving order, local to the lane's
// object, and the speed cars cruise at on it. A looping lane runs from its last point back
// to its first.
class TrafficLane : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TrafficLane";
  static void Describe(engine::TypeBuilder<TrafficLane>& t) {
    t.Field("points", &TrafficLane::points).Field("loop", &TrafficLane::loop).Field("speed", &TrafficLane::speed);
  }

  std::vector<engine::Vec3> points;
  bool loop = true;
  float speed = 10;  // cruising speed, scene units per second

  std::size_t PointCount() const { return points.size(); }
  engine::Vec3 WorldPoint(std::size_t index) const;
  // The waypoint after `index`, or PointCount() at the end of an open lane.
  std::size_t NextIndex(std::size_t index) const;
  // The length of the whole lane, the closing segment of a loop included.
  float Length() const;
  // The point `distance` along the lane from its first point, and the index of the waypoint
  // that comes next from there. Beyond the end an open lane stops at its last point; a loop
  // wraps.
  engine::Vec3 PointAt(float distance, std::size_t* nextIndex = nullptr) const;

private:
  // World points already worked out, each with the local point it came from, while the lane's
  // object stays where it was.
  struct Kept {
    engine::Vec3 local, world;
    bool made = false;
  };
  mutable std::vector<Kept> kept_;
  mutable std::uint64_t keptStamp_ = 0;
};

}  // namespace packages
