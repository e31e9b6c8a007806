// The traffic package: the speed model, lane following, holding back from what stands in the
// lane (a car, the bus, a closed lane's blocking volume) and moving on, and the spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/traffic/TrafficLane.h"
#include "packages/traffic/TrafficSpawner.h"
#include "tests/support/Harness.h"

namespace packages {
namespace {

using engine::BoxVolume;
using engine::PhysicsBody;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

TEST(TrafficSpeed, SafeSpeedStopsTheCarAtItsGap) {
  struct Case {
    float distance, gap, braking, expected;
  };
  // The expected values follow sqrt(2 * braking * room), where room is the distance less the gap:
  // 10 away with a gap of 3 and braking 7 leaves 7, so sqrt(98), about 9.9. At or inside the gap,
  // and with no braking, the answer must be 0.
  const Case cases[] = {
      {3, 3, 7, 0}, {2, 3, 7, 0}, {10, 3, 7, std::sqrt(2 * 7 * 7.0f)}, {50, 0, 2, 10 * std::sqrt(2.0f)}, {10, 3, 0, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(SafeSpeed(c.distance, c.gap, c.braking), c.expected, 1e-4f) << c.distance;
}

TEST(TrafficSpeed, SpeedChangesNoFasterThanAccelerationAndBraking) {
  struct Case {
    float speed, target, expected;
  };
  // acceleration 3, braking 7, a tenth of a second
  const Case cases[] = {{0, 10, 0.3f}, {9.9f, 10, 10}, {10, 0, 9.3f}, {0.5f, 0, 0}, {5, 5, 5}, {10, 9.5f, 9.5f}};
  // One step moves the speed by at most 3 * 0.1 = 0.3 up or 7 * 0.1 = 0.7 down and lands on the
  // target when that is nearer: 9.9 becomes 10, not 10.2, and 0.5 becomes 0, not -0.2, so braking
  // cannot turn into reversing.
  for (const Case& c : cases) EXPECT_NEAR(NextSpeed(c.speed, c.target, 3, 7, 0.1f), c.expected, 1e-5f) << c.speed;
}

// A straight lane up the z axis and one car at its start.
class Traffic : public ::testing::Test {
protected:
  Traffic() {
    lane = &h.Add<TrafficLane>("Lane");
    lane->points = {{0, 0, 0}, {0, 0, 400}};
    lane->loop = false;
    lane->speed = 10;
  }
  TrafficCar& Car(const std::string& name, float at) {
    SceneObject& o = h.Make(name);
    o.Add<PhysicsBody>();
    auto& box = o.Add<BoxVolume>();
    box.size = {1.8f, 1.5f, 4};
    box.center = {0, 0.75f, 0};
    auto& car = o.Add<TrafficCar>();
    // PlaceOnLane takes only a distance, so the lane has to be set before it is called.
    car.lane = lane;
    car.PlaceOnLane(at);
    return car;
  }
  // A solid box across the lane whose near face is at z.
  BoxVolume& Wall(const std::string& name, float z) {
    SceneObject& o = h.Make(name);
    // The box is 1 deep and centred lengthwise on its object, so the object stands half a unit
    // past z; a wall at 60 fills 60 to 61.
    o.GetTransform().SetPosition({0, 0, z + 0.5f});
    auto& box = o.Add<BoxVolume>();
    box.size = {8, 3, 1};
    box.center = {0, 1.5f, 0};
    return box;
  }
  static float Front(const TrafficCar& car) { return car.GetTransform().Position().z + 2; }

  Harness h;
  TrafficLane* lane = nullptr;
};

TEST_F(Traffic, AcceleratesToTheLaneSpeedAndKeepsIt) {
  TrafficCar& car = Car("Car", 0);
  h.Seconds(1);
  EXPECT_NEAR(car.speed, 3, 0.1f) << "three units a second per second";
  h.Seconds(4);
  EXPECT_FLOAT_EQ(car.speed, 10);
  const float z = car.GetTransform().Position().z;
  h.Seconds(1);
  EXPECT_NEAR(car.GetTransform().Position().z - z, 10, 0.2f);
  EXPECT_NEAR(car.GetTransform().Position().x, 0, 1e-3f);
  EXPECT_TRUE(car.Object().Get<PhysicsBody>()->isKinematic) << "the car moves itself";
}

TEST_F(Traffic, HoldsAtAnEnabledBlockingVolumeAndGoesWhenItIsDisabled) {
  TrafficCar& car = Car("Car", 0);
  BoxVolume& closed = Wall("TollLaneCloser", 60);
  h.Seconds(12);
  EXPECT_TRUE(car.holding);
  EXPECT_FLOAT_EQ(car.speed, 0);
  EXPECT_EQ(car.Blocker(), &closed);
  EXPECT_LE(Front(car), 60 - car.gap + 0.3f);
  EXPECT_GE(Front(car), 60 - car.gap - 1.0f) << "it drove up to the volume, not stopped far off";
  const float waited = car.GetTransform().Position().z;
  h.Seconds(3);
  // Exact equality: a holding car may not creep forward even by a rounding step, which a tolerance
  // would hide.
  EXPECT_EQ(car.GetTransform().Position().z, waited);

  // Only the volume is disabled and its object stays in the scene, so the car has to look at the
  // enabled state again while it holds; nothing tells it that the way is open.
  closed.SetEnabled(false);
  h.Seconds(1);
  EXPECT_FALSE(car.holding);
  EXPECT_GT(car.speed, 0);
  h.Seconds(5);
  EXPECT_GT(Front(car), 70.0f) << "moved on through the opened lane";
}

TEST_F(Traffic, HoldsBehindTheBusStandingInTheLane) {
  TrafficCar& car = Car("Car", 0);
  SceneObject& bus = h.Make("Bus");
  bus.GetTransform().SetPosition({0, 0, 80});
  bus.Add<PhysicsBody>().isKinematic = true;  // held at a toll booth
  // 10 long about z = 80 puts the rear face at 75, the point the car's gap is measured from below.
  bus.Add<BoxVolume>().size = {2.5f, 3, 10};
  h.Seconds(15);
  EXPECT_TRUE(car.holding);
  EXPECT_NEAR(Front(car), 75 - car.gap, 1.0f);
  bus.Get<PhysicsBody>()->isKinematic = false;
  bus.Get<PhysicsBody>()->velocity = {0, 0, 12};  // drives off
  h.Seconds(3);
  EXPECT_FALSE(car.holding);
  EXPECT_GT(car.speed, 3);
}

TEST_F(Traffic, AQueueFormsBehindTheFirstCarAndNeverOverlaps) {
  TrafficCar& first = Car("First", 30);
  TrafficCar& second = Car("Second", 10);
  TrafficCar& third = Car("Third", 0);
  BoxVolume& closed = Wall("Closed", 60);
  h.Seconds(20);
  for (TrafficCar* c : {&first, &second, &third}) EXPECT_TRUE(c->holding) << c->Object().Name();
  // Bumper to bumper distance: the rear of the car ahead is 2 behind its position, and the
  // follower's front is 2 ahead of its own.
  const float gap1 = first.GetTransform().Position().z - 2 - Front(second);
  const float gap2 = second.GetTransform().Position().z - 2 - Front(third);
  EXPECT_NEAR(gap1, second.gap, 1.0f);
  EXPECT_NEAR(gap2, third.gap, 1.0f);
  closed.SetEnabled(false);
  h.Seconds(8);
  EXPECT_GT(third.GetTransform().Position().z, 60.0f) << "the whole queue moved on";
  EXPECT_GT(second.GetTransform().Position().z - third.GetTransform().Position().z, 4.0f);
}

TEST_F(Traffic, ASuddenObstacleStopsTheCarShortOfIt) {
  TrafficCar& car = Car("Car", 0);
  h.Seconds(6);  // at cruising speed, front near 44
  // 3 units at a speed of 10 leave the car about 0.3 s, so only a full stop without touching is
  // asked for here, not the usual gap.
  BoxVolume& wall = Wall("Dropped", Front(car) + 3);
  h.Seconds(2);
  EXPECT_FLOAT_EQ(car.speed, 0);
  EXPECT_LT(Front(car), wall.WorldBox().Min().z) << "no overlap";
}

TEST_F(Traffic, FollowsTheWaypointsAndStopsAtTheEndOfAnOpenLane) {
  // The path is replaced before Car places anything on it. Its two legs are 80 long together,
  // about 10 s of driving from rest.
  lane->points = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}};
  TrafficCar& car = Car("Car", 0);
  h.Seconds(15);
  EXPECT_TRUE(car.AtEnd());
  EXPECT_FLOAT_EQ(car.speed, 0);
  const Vec3 at = car.GetTransform().Position();
  EXPECT_NEAR(at.z, 40, 2.5f);
  EXPECT_NEAR(at.x, 40, 3.0f);
  EXPECT_NEAR(car.GetTransform().EulerAngles().y, 90, 10) << "facing along the last segment";
}

TEST_F(Traffic, StandsStillWhileTimeIsStopped) {
  TrafficCar& car = Car("Car", 0);
  h.Seconds(2);
  // The car is doing about 6 by now, so standing still has to come from the stopped clock and not
  // from a car at rest.
  h.Time().timeScale = 0;
  const Vec3 at = car.GetTransform().Position();
  h.Seconds(2);
  EXPECT_EQ(car.GetTransform().Position(), at);
}

TEST_F(Traffic, ACarWithoutALaneWaitsAndSaysSoOnce) {
  TrafficCar& car = Car("Car", 0);
  car.lane = nullptr;
  h.Frames(10);
  EXPECT_EQ(h.Log().Count("no lane with points"), 1u);
  EXPECT_EQ(car.speed, 0);
}

TEST(TrafficLaneTest, PointsAlongALoopWrapAndAnOpenLaneStopsAtItsEnd) {
  Harness h;
  auto& lane = h.Add<TrafficLane>("Lane");
  lane.GetTransform().SetPosition({100, 0, 0});  // points are local to the lane
  lane.points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  EXPECT_FLOAT_EQ(lane.Length(), 40);
  std::size_t next = 0;
  // 15 runs 10 along the first leg and 5 into the second, giving local (5, 0, 10), and next names
  // the point ahead, index 2.
  EXPECT_TRUE(engine::Near(lane.PointAt(15, &next), {105, 0, 10}));
  EXPECT_EQ(next, 2u);
  // On a loop distances wrap by the length of 40: 45 is the same place as 5, and -5 the same as
  // 35, halfway along the closing leg.
  EXPECT_TRUE(engine::Near(lane.PointAt(45), {100, 0, 5}));
  EXPECT_TRUE(engine::Near(lane.PointAt(-5), {105, 0, 0}));
  lane.loop = false;
  EXPECT_FLOAT_EQ(lane.Length(), 30);
  EXPECT_TRUE(engine::Near(lane.PointAt(99), {110, 0, 0}));
  // Past the last point of an open lane the index equals the number of points, so a caller must
  // compare it with the size before using it.
  EXPECT_EQ(lane.NextIndex(3), 4u);
}

TEST(TrafficSpawnerTest, FillsItsLanesAndTheCarsKeepTheirDistanceRoundALoop) {
  Harness h;
  auto& lane = h.Add<TrafficLane>("Ring");
  lane.points = {{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, 0}};
  lane.speed = 12;
  auto& shortLane = h.Add<TrafficLane>("Stub");
  shortLane.points = {{200, 0, 0}, {200, 0, 30}};
  shortLane.loop = false;
  auto& spawner = h.Add<TrafficSpawner>("Traffic");
  // The null entry must be passed over with a log message, not followed. The ring is 320 round, so
  // six cars 20 apart fit; the stub is only 30 long and takes one.
  spawner.lanes = {&lane, &shortLane, nullptr};
  spawner.carsPerLane = 6;
  spawner.spacing = 20;
  spawner.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  h.Frame();
  ASSERT_EQ(spawner.Cars().size(), 6u + 1u) << "six on the ring, as many as fit on the stub";
  EXPECT_TRUE(h.Log().Contains("a lane without two points"));

  float closest = 1e9f;
  for (int second = 0; second < 60; ++second) {
    h.Seconds(1);
    for (std::size_t i = 0; i < 6; ++i)
      for (std::size_t j = i + 1; j < 6; ++j)
        closest = std::min(closest, engine::Distance(spawner.Cars()[i]->GetTransform().Position(),
                                                     spawner.Cars()[j]->GetTransform().Position()));
  }
  EXPECT_GT(closest, 4.2f) << "no two cars ever overlapped";
  for (std::size_t i = 0; i < 6; ++i) EXPECT_GT(spawner.Cars()[i]->speed, 1.0f) << "the ring never jams";
}

TEST(TrafficSpawnerTest, ACarAtTheEndOfAnOpenLaneStartsOverWhenTheStartIsClear) {
  Harness h;
  auto& lane = h.Add<TrafficLane>("Road");
  lane.points = {{0, 0, 0}, {0, 0, 40}};
  lane.loop = false;
  auto& spawner = h.Add<TrafficSpawner>("Traffic");
  spawner.lanes = {&lane};
  spawner.carsPerLane = 1;
  h.Frame();
  ASSERT_EQ(spawner.Cars().size(), 1u);
  TrafficCar& car = *spawner.Cars()[0];
  float furthest = 0;
  bool restarted = false;
  for (int i = 0; i < 20 * 60 && !restarted; ++i) {
    h.Frame();
    const float z = car.GetTransform().Position().z;
    // furthest remembers that the car has neared the end, so its own starting place near z = 0 is
    // not taken for a restart.
    furthest = std::max(furthest, z);
    restarted = furthest > 35 && z < 1;
  }
  EXPECT_TRUE(restarted);
}

}  // namespace
}  // namespace packages
