/*
 * Moves an object along its points by spending a distance budget each frame, carrying what is left
 * past each point reached. Missing points cost no budget.
 */
#include "packages/waypoints/WaypointMover.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace packages {

void WaypointMover::Update() {
  // A negative speed counts as zero. At 1.4 units a second, a 0.5 s frame gives 0.7; a point 0.5
  // away leaves 0.2 for the next.
  float budget = std::max(speed, 0.0f) * GetTime().deltaTime;
  engine::Transform& self = GetTransform();
  // A frame may carry it past a point and on towards the next.
  while (next_ < points.size()) {
    engine::SceneObject* point = points[next_];
    if (!point) {
      if (!reportedMissing_)
        GetLog().Warning("WaypointMover on " + Object().Path() + ": point " + std::to_string(next_) +
                         " is missing; skipped");
      reportedMissing_ = true;
      ++next_;
      continue;
    }
    const engine::Vec3 here = self.Position();
    const engine::Vec3 there = point->GetTransform().Position();
    const engine::Vec3 way{there.x - here.x, 0, there.z - here.z};
    // A point straight above or below gives no heading, so the old one stays.
    if (engine::Length(way) > 1e-4f) self.SetRotation(engine::Quat::LookRotation(way));
    const float distance = engine::Distance(here, there);
    if (distance > budget) {
      self.SetPosition(engine::MoveTowards(here, there, budget));
      return;
    }
    self.SetPosition(there);
    budget -= distance;
    ++next_;
    if (budget <= 0) return;
  }
}

}  // namespace packages
