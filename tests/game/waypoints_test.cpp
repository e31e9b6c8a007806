// The waypoint mover: walks its object along its points once enabled, facing its way.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "packages/waypoints/WaypointMover.h"
#include "tests/support/Harness.h"

namespace packages {
namespace {

using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

// The walker starts at the origin and the path runs 4 units along z, then 3 along x: 7 units, or
// 3.5 s at speed 2. The timings in the tests below rest on these numbers.
class Waypoints : public ::testing::Test {
protected:
  Waypoints() {
    walker = &h.Make("Walker");
    mover = &walker->Add<WaypointMover>();
    mover->SetEnabled(false);  // as the scene data leaves it
    mover->speed = 2;
    for (Vec3 p : {Vec3{0, 0, 4}, Vec3{3, 0, 4}}) {
      // The size is read before the push, so the points are named P0 and P1.
      SceneObject& point = h.Make("Path/P" + std::to_string(mover->points.size()));
      point.GetTransform().SetPosition(p);
      mover->points.push_back(&point);
    }
  }
  Vec3 At() const { return walker->GetTransform().Position(); }

  Harness h;
  SceneObject* walker = nullptr;
  WaypointMover* mover = nullptr;
};

TEST_F(Waypoints, WaitsUntilEnabledThenWalksAtItsSpeedFacingItsWayAndStopsAtTheEnd) {
  h.Seconds(1);
  EXPECT_EQ(At(), Vec3{}) << "disabled: it waits";
  mover->SetEnabled(true);
  h.Seconds(1);
  EXPECT_NEAR(At().z, 2.0f, 0.05f) << "2 units a second";
  EXPECT_TRUE(engine::Near(walker->GetTransform().Forward(), {0, 0, 1}, 1e-3f));
  h.Seconds(1.5);  // 2 more to the corner, then 1 along x
  EXPECT_NEAR(At().x, 1.0f, 0.05f);
  EXPECT_NEAR(At().z, 4.0f, 1e-4f);
  EXPECT_TRUE(engine::Near(walker->GetTransform().Forward(), {1, 0, 0}, 1e-3f)) << "turned the corner";
  // 2.5 s have covered 5 of the 7 units; the remaining 2 take one more second, so 5 s leave ample
  // room.
  h.Seconds(5);
  EXPECT_TRUE(mover->Finished());
  EXPECT_TRUE(engine::Near(At(), {3, 0, 4}));
}

TEST_F(Waypoints, ScaledTimeMovesItAndAMissingPointIsSkipped) {
  // The list becomes P0, null, P1, so the walker must get past the gap to reach the end.
  mover->points.insert(mover->points.begin() + 1, nullptr);
  mover->SetEnabled(true);
  h.Frame();
  h.Time().timeScale = 0.01f;
  // Taken after a full-speed frame, so only the slowed second is measured: 2 units a second times
  // 0.01 gives 0.02.
  const Vec3 before = At();
  h.Seconds(1);
  EXPECT_NEAR(At().z - before.z, 0.02f, 0.005f) << "the pause slows it to a crawl";
  h.Time().timeScale = 1;
  h.Seconds(6);
  EXPECT_TRUE(engine::Near(At(), {3, 0, 4}));
  EXPECT_EQ(h.Log().Count("is missing; skipped"), 1u);
}

}  // namespace
}  // namespace packages
