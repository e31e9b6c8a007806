/*
 * Drives one car along its lane, a frame at a time. Update settles which waypoint comes next,
 * looks ahead with Sense, takes the lowest of cruise, obstacle and lane-end speeds as its target,
 * eases towards that with NextSpeed, and turns the distance covered into a new heading and
 * position. PlaceOnLane sets waypoint and pose from the same lane distance, because Update steers
 * by both.
 */
#include "packages/traffic/TrafficCar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/traffic/TrafficLane.h"

namespace packages {

namespace {

float YawOf(engine::Vec3 direction) { return std::atan2(direction.x, direction.z) * engine::kRadToDeg; }

}  // namespace

const TrafficCar::Axes& TrafficCar::AxesOf(engine::Quat rotation) const {
  // Sense is const and fills this cache too, so axes_ is mutable. The returned reference changes
  // with the next call for another rotation; copy what has to last.
  if (!axes_.made || !engine::SameBits(axes_.from, rotation)) {
    axes_.from = rotation;
    axes_.heading = rotation.EulerAngles().y;
    axes_.forward = engine::Normalized(Flat(rotation * engine::Vec3{0, 0, 1}));
    axes_.right = engine::Normalized(Flat(rotation * engine::Vec3{1, 0, 0}));
    axes_.made = true;
  }
  return axes_;
}

engine::Quat TrafficCar::Facing(float heading) {
  // Exact bits and no tolerance, so even a tiny steering change gets its own rotation.
  if (!hasFacing_ || !engine::SameBits(facingFrom_, heading)) {
    facingFrom_ = heading;
    facing_ = engine::Quat::Euler(0, heading, 0);
    hasFacing_ = true;
  }
  return facing_;
}

// From v squared = 2 * braking * room: with 10 ahead, a gap of 3 and braking 7, room is 7 and the
// speed sqrt(98), about 9.9. The early return keeps the root off negative numbers.
float SafeSpeed(float distance, float gap, float braking) {
  const float room = distance - gap;
  if (room <= 0 || braking <= 0) return 0;
  return std::sqrt(2.0f * braking * room);
}

float NextSpeed(float speed, float target, float acceleration, float braking, float dt) {
  // The min and max stop at the target instead of swinging past it: from 9.9 towards 10,
  // acceleration 3 and dt 0.1 would give 10.2, and the result is 10.
  if (target > speed) return std::min(target, speed + acceleration * dt);
  return std::max(target, speed - braking * dt);
}

void TrafficCar::Awake() {
  body_ = Object().Get<engine::PhysicsBody>();
  if (!body_) body_ = &Object().Add<engine::PhysicsBody>();
  body_->isKinematic = true;  // the car moves itself; the bus is pushed off it, not it off the bus
  box_ = Object().Get<engine::BoxVolume>();
  if (!box_) GetLog().Warning("TrafficCar on " + Object().Path() + ": no BoxVolume, so others cannot see it");
}

float TrafficCar::Cruise() const {
  if (cruiseSpeed > 0) return cruiseSpeed;
  return lane ? std::max(0.0f, lane->speed) : 0.0f;
}

bool TrafficCar::AtEnd() const { return lane && !lane->loop && waypoint >= static_cast<int>(lane->PointCount()); }

void TrafficCar::PlaceOnLane(float distance) {
  if (!lane || lane->PointCount() == 0) return;
  std::size_t next = 0;
  const engine::Vec3 at = lane->PointAt(distance, &next);
  waypoint = static_cast<int>(next);
  engine::Vec3 ahead = Flat(lane->WorldPoint(next) - at);
  if (engine::Length(ahead) < 1e-4f && lane->PointCount() > 1) {
    // On a waypoint already: face the segment that leaves it.
    ahead = Flat(lane->WorldPoint(lane->NextIndex(next) % lane->PointCount()) - at);
  }
  engine::Transform& t = GetTransform();
  t.SetPosition(at);
  if (engine::Length(ahead) > 1e-4f) t.SetRotation(engine::Quat::Euler(0, YawOf(ahead), 0));
  // The speed from before the jump must not carry over to the new place.
  speed = 0;
  holding = false;
}

float TrafficCar::Sense(float range, engine::BoxVolume** hit) const {
  if (hit) *hit = nullptr;
  const engine::Transform& t = GetTransform();
  const Axes& axes = AxesOf(t.Rotation());
  const engine::Vec3 forward = axes.forward, right = axes.right;
  engine::Vec3 centre = t.Position();
  float front = 1.0f, side = 0.5f;
  if (box_) {
    const engine::Obb box = box_->WorldBox();
    centre = box.center;
    front = box.Radius(forward);
    // A box 1.8 wide puts the rays 0.72 either side of the middle, inside its flanks, so something
    // just alongside does not count as ahead.
    side = box.Radius(right) * 0.8f;
  }
  const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(GetRuntime());
  engine::RayFilter filter;
  filter.ignore = body_;
  const engine::Vec3 origin = centre + forward * (front + 0.01f);
  float nearest = range;
  // Two rays near the front corners see anything at least as wide as the gap between them;
  // a centre ray would cost a third more for poles and cones, which are not in lanes.
  const std::array<engine::Vec3, 2> origins{origin + right * -side, origin + right * side};
  std::array<std::optional<engine::RayHit>, 2> rays;
  world.Raycast(origins, forward, range, filter, rays);
  for (const std::optional<engine::RayHit>& ray : rays) {
    // Strictly nearer, so with nothing inside range the result is range itself and hit stays null.
    if (ray && ray->distance < nearest) {
      nearest = ray->distance;
      if (hit) *hit = ray->volume;
    }
  }
  return nearest;
}

void TrafficCar::Update() {
  if (!lane || lane->PointCount() == 0) {
    if (!reported_) GetLog().Warning("TrafficCar on " + Object().Path() + ": no lane with points to follow");
    reported_ = true;
    speed = 0;
    return;
  }
  const float dt = GetTime().deltaTime;
  if (dt <= 0) return;
  engine::Transform& t = GetTransform();
  const engine::Vec3 position = t.Position();
  const int count = static_cast<int>(lane->PointCount());
  // On an open lane an index past the last point means the end and is kept; on a loop it would be
  // no valid index.
  if (waypoint < 0 || (waypoint >= count && lane->loop)) waypoint = 0;

  // Move on past every waypoint reached or already passed.
  for (int guard = 0; guard < count && !AtEnd(); ++guard) {
    // The guard allows one round at most, or a loop with its points all within kReach would spin
    // here forever.
    const std::size_t wp = static_cast<std::size_t>(waypoint);
    const engine::Vec3 point = lane->WorldPoint(wp);
    const engine::Vec3 to = Flat(point - position);
    bool reached = engine::Length(to) <= kReach;
    const bool hasPrevious = wp > 0 || lane->loop;
    if (!reached && hasPrevious && count > 1) {
      const std::size_t previous = wp > 0 ? wp - 1 : lane->PointCount() - 1;
      const engine::Vec3 segment = Flat(point - lane->WorldPoint(previous));
      // Catches a waypoint passed wide of kReach: on a segment (0,0,10), a car 2 beyond the point
      // has to = (0,0,-2), and the dot product is -20.
      reached = engine::Dot(to, segment) <= 0;
    }
    if (!reached) break;
    waypoint = static_cast<int>(lane->NextIndex(wp));
  }
  // The point it drives to; the lane stays put within the frame.
  const engine::Vec3 next = AtEnd() ? position : lane->WorldPoint(static_cast<std::size_t>(waypoint));

  const float cruise = Cruise();
  // Stopping distance plus gap plus margin: at speed 10 and braking 7 that is 7.1 + 3 + 4 = 14.1.
  // The margin lets a car on a clear road speed up, as SafeSpeed(14.1, 3, 7) is about 12.5, above
  // the present 10.
  const float range = speed * speed / (2.0f * std::max(braking, 0.1f)) + gap + kSenseMargin;
  const float clear = Sense(range, &blocker_);
  float target = AtEnd() ? 0.0f : std::min(cruise, SafeSpeed(clear, gap, braking));
  if (!lane->loop && waypoint == count - 1) {
    // The end of an open lane: brake to stand on its last point.
    const float left = engine::Length(Flat(next - position));
    target = std::min(target, SafeSpeed(left, 0, braking));
  }
  holding = blocker_ != nullptr && target < cruise;
  speed = NextSpeed(speed, target, acceleration, braking, dt);
  float step = speed * dt;
  if (blocker_) {
    // Never into what is ahead, whatever the speed: a sudden obstacle stops the car hard.
    const float room = std::max(0.0f, clear - kMinGap);
    // With clear 0.6 the room is 0.1; a step of 0.2 is cut to 0.1, and speed is lowered to match
    // so the next frame starts from the real motion.
    if (step > room) {
      step = room;
      speed = step / dt;
    }
  }
  if (step <= 0) return;

  float yaw = AxesOf(t.Rotation()).heading;
  if (!AtEnd()) {
    const engine::Vec3 to = Flat(next - position);
    if (engine::Length(to) > 1e-4f) {
      const float turn = engine::WrapAngle(YawOf(to) - yaw);
      // The turn is limited by distance driven, not by time, so a standing car cannot spin: a step
      // of 0.5 on a radius of 5 allows 0.1 radians, about 5.7 degrees.
      const float most = step / std::max(turnRadius, 0.1f) * engine::kRadToDeg;
      yaw += std::clamp(turn, -most, most);
    }
  }
  const engine::Quat rotation = Facing(yaw);
  // The step is level, so the car keeps its present height whatever the heights of the waypoints.
  const engine::Vec3 moved = position + rotation * engine::Vec3{0, 0, step};
  if (body_) {
    body_->MoveRotation(rotation);
    body_->MovePosition(moved);
  } else {
    t.SetRotation(rotation);
    t.SetPosition(moved);
  }
}

}  // namespace packages
