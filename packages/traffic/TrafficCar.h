#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "packages/traffic/TrafficLane.h"

namespace engine {
class BoxVolume;
class PhysicsBody;
}  // namespace engine

namespace packages {

// The speed from which a car braking at `braking` still stops `gap` short of an obstacle
// `distance` ahead.
float SafeSpeed(float distance, float gap, float braking);
// One frame of real acceleration and braking from `speed` towards `target`.
float NextSpeed(float speed, float target, float acceleration, float braking, float dt);

// A computer car: follows its lane's waypoints at the lane's cruising speed (or its own),
// accelerating and braking like a car, and holds back from whatever solid stands in its lane
// ahead (another car, the bus, a closed lane's blocking volume) until it clears. It looks
// ahead with rays from its front, so it needs a physics body of its own (made kinematic:
// the car moves itself) and a solid box.
class TrafficCar : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TrafficCar";
  static void Describe(engine::TypeBuilder<TrafficCar>& t) {
    // The spawner makes every car; scenes place spawners, never cars.
    t.EngineOnly()
        .Field("lane", &TrafficCar::lane)
        .Field("cruiseSpeed", &TrafficCar::cruiseSpeed)
        .Field("acceleration", &TrafficCar::acceleration)
        .Field("braking", &TrafficCar::braking)
        .Field("gap", &TrafficCar::gap)
        .Field("turnRadius", &TrafficCar::turnRadius)
        .Field("waypoint", &TrafficCar::waypoint)
        .Field("speed", &TrafficCar::speed)
        .Field("holding", &TrafficCar::holding);
  }

  static constexpr float kReach = 1.0f;     // a waypoint this close counts as reached
  static constexpr float kMinGap = 0.5f;    // never closer to an obstacle than this
  static constexpr float kSenseMargin = 4;  // looked ahead beyond the stopping distance

  TrafficLane* lane = nullptr;
  float cruiseSpeed = 0;   // 0: the lane's speed
  float acceleration = 3;  // units per second per second
  float braking = 7;       // the same, when slowing down
  float gap = 3;           // stands this far behind an obstacle
  float turnRadius = 5;    // the tightest turn it makes
  int waypoint = 0;        // the lane point it drives to next
  // State, readable by scenarios.
  float speed = 0;
  bool holding = false;  // stopped, or stopping, for an obstacle

  void Awake() override;
  void Update() override;

  // Puts the car `distance` along its lane, facing the way, at rest.
  void PlaceOnLane(float distance);
  bool AtEnd() const;  // reached the last point of an open lane
  float Cruise() const;
  // Distance from the front to the nearest solid ahead within `range`, or range when clear.
  float Sense(float range, engine::BoxVolume** hit = nullptr) const;
  engine::BoxVolume* Blocker() const { return blocker_; }

private:
  // The heading and ground axes read from the world rotation, kept while that rotation keeps
  // its bits (a car on a straight), and the rotation made of a heading, kept while the heading
  // keeps its bits: the same numbers as working them out again.
  struct Axes {
    engine::Quat from;
    float heading = 0;
    engine::Vec3 forward, right;
    bool made = false;
  };
  const Axes& AxesOf(engine::Quat rotation) const;
  engine::Quat Facing(float heading);

  mutable Axes axes_;
  float facingFrom_ = 0;
  engine::Quat facing_;
  bool hasFacing_ = false;
  engine::PhysicsBody* body_ = nullptr;
  engine::BoxVolume* box_ = nullptr;
  engine::BoxVolume* blocker_ = nullptr;
  bool reported_ = false;
};

}  // namespace packages
