/*
 * Answers where points and distances along a lane lie in the world. Length and PointAt walk the
 * segments through WorldPoint, which transforms a local point once and keeps it until the lane's
 * object moves or that point is edited.
 */
#include "packages/traffic/TrafficLane.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace packages {

engine::Vec3 TrafficLane::WorldPoint(std::size_t index) const {
  const engine::Transform& t = GetTransform();
  if (index >= points.size()) return t.Position();
  // A new stamp or a changed point count drops the whole cache; an edit to a single point is
  // caught below.
  if (const std::uint64_t stamp = t.WorldStamp(); stamp != keptStamp_ || kept_.size() != points.size()) {
    kept_.assign(points.size(), Kept{});
    keptStamp_ = stamp;
  }
  // Bitwise, as the points may be set to anything (a NaN is the same point again).
  Kept& k = kept_[index];
  if (!k.made || !engine::SameBits(k.local, points[index])) {
    k = {points[index], t.TransformPoint(points[index]), true};
  }
  return k.world;
}

std::size_t TrafficLane::NextIndex(std::size_t index) const {
  if (points.empty()) return 0;
  if (index + 1 < points.size()) return index + 1;
  return loop ? 0 : points.size();
}

float TrafficLane::Length() const {
  float total = 0;
  const std::size_t n = points.size();
  if (n < 2) return 0;
  // Four points make four segments on a loop and three on an open lane.
  const std::size_t segments = loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) total += engine::Distance(WorldPoint(i), WorldPoint((i + 1) % n));
  return total;
}

engine::Vec3 TrafficLane::PointAt(float distance, std::size_t* nextIndex) const {
  const std::size_t n = points.size();
  if (n == 0) {
    if (nextIndex) *nextIndex = 0;
    return GetTransform().Position();
  }
  if (n == 1) {
    if (nextIndex) *nextIndex = loop ? 0 : 1;
    return WorldPoint(0);
  }
  const float length = Length();
  if (loop && length > 0) {
    distance = std::fmod(distance, length);
    // fmod keeps the sign: -5 on a loop of 40 becomes 35.
    if (distance < 0) distance += length;
  }
  if (distance < 0) distance = 0;
  const std::size_t segments = loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const engine::Vec3 a = WorldPoint(i);
    const engine::Vec3 b = WorldPoint((i + 1) % n);
    const float len = engine::Distance(a, b);
    // The last segment takes whatever is left, and the clamp below then holds an overlong distance
    // at its end.
    if (distance <= len || i + 1 == segments) {
      if (nextIndex) *nextIndex = (i + 1) % n;
      // Two points on the same spot give no length to divide by, so the second is used.
      const float t = len > 1e-6f ? engine::Clamp01(distance / len) : 1.0f;
      return engine::Lerp(a, b, t);
    }
    distance -= len;
  }
  if (nextIndex) *nextIndex = n - 1;
  return WorldPoint(n - 1);
}

}  // namespace packages
