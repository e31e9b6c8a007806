// The minimap package: a camera that looks down on the bus marker and shows the map layer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "game/roadevents/TractorPoint.h"
#include "game/state/Shared.h"
#include "packages/minimap/MapRoad.h"
#include "packages/minimap/MiniMap.h"
#include "tests/support/Harness.h"

namespace packages {
namespace {

using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

// The marker and the map are built without running a frame, so a test can still change the target,
// the layer or the heading before its first h.Frame() lets the map set up its camera.
class Minimap : public ::testing::Test {
protected:
  Minimap() {
    marker = &h.Make("Marker");
    marker->GetTransform().SetPosition({10, 1436, 20});
    SceneObject& camObj = h.Make("MapCamera");
    camera = &camObj.Add<engine::Camera>();
    map = &camObj.Add<MiniMap>();
    map->target = marker;
    // With height and size both 50, half the view angle is atan(50 / 50), or 45 degrees, which
    // gives the 90 degrees checked below. Changing only one of them changes that angle.
    map->height = 50;
    map->size = 50;
  }
  Harness h;
  SceneObject* marker = nullptr;
  engine::Camera* camera = nullptr;
  MiniMap* map = nullptr;
};

TEST_F(Minimap, SetsItsCameraUpForTheMapLayerSeenFromAbove) {
  h.Frame();
  // The map shows layer 8 alone, so its mask has just bit 8 set.
  EXPECT_EQ(camera->cullingMask, 1 << 8);
  EXPECT_NEAR(camera->fieldOfView, 90, 1e-3f) << "a square of side 2 * size at the map's height";
  EXPECT_EQ(camera->aspect, 1);
  EXPECT_LT(camera->nearClipPlane, map->height);
  EXPECT_GT(camera->farClipPlane, map->height);
}

TEST_F(Minimap, FollowsTheMarkerLookingStraightDownWithTheHeadingUp) {
  h.Frame();
  // A reference, so it shows the camera's new place after the marker moves and needs no second
  // fetch.
  const engine::Transform& cam = map->GetTransform();
  // The marker's height of 1436 plus the map's 50 gives 1486.
  EXPECT_TRUE(engine::Near(cam.Position(), {10, 1486, 20}));
  EXPECT_TRUE(engine::Near(cam.Forward(), {0, -1, 0}, 1e-4f));
  EXPECT_TRUE(engine::Near(cam.Up(), {0, 0, 1}, 1e-4f));

  marker->GetTransform().SetPosition({-30, 1436, 5});
  marker->GetTransform().SetEulerAngles({0, 90, 0});
  h.Frame();
  EXPECT_TRUE(engine::Near(cam.Position(), {-30, 1486, 5}));
  EXPECT_TRUE(engine::Near(cam.Forward(), {0, -1, 0}, 1e-4f));
  EXPECT_TRUE(engine::Near(cam.Up(), {1, 0, 0}, 1e-4f)) << "the bus's heading points up the map";
}

TEST_F(Minimap, PlacesWorldPointsOnTheMapAroundTheBusAtItsCentre) {
  marker->GetTransform().SetEulerAngles({0, 90, 0});  // heading +x
  struct Case {
    bool rotate;
    Vec3 world;
    float u, v;
  };
  // The map spans 2 * size, or 100 units, with the target at 0.5. A point 25 ahead is therefore at
  // 0.5 + 25 / 100 = 0.75, and one 100 away at 1.5: results are not clamped to the map.
  const Case cases[] = {
      {true, {10, 0, 20}, 0.5f, 0.5f},    // the bus itself, whatever the height
      {true, {35, 0, 20}, 0.5f, 0.75f},   // 25 ahead: half way to the top
      {true, {10, 0, -5}, 0.75f, 0.5f},   // 25 to the bus's right
      {false, {35, 0, 20}, 0.75f, 0.5f},  // north up: +x is to the right
      {false, {10, 0, 120}, 0.5f, 1.5f},  // off the map
  };
  for (const Case& c : cases) {
    map->rotateWithTarget = c.rotate;
    h.Frame();
    const engine::Vec2 at = map->ToMap(c.world);
    EXPECT_NEAR(at.x, c.u, 1e-3f) << c.world.x << "," << c.world.z << " rotate " << c.rotate;
    EXPECT_NEAR(at.y, c.v, 1e-3f) << c.world.x << "," << c.world.z << " rotate " << c.rotate;
  }
}

TEST_F(Minimap, FollowsTheMarkerOfTheBusInPlay) {
  SceneObject& bus = h.Make("Bus");
  bus.GetTransform().SetPosition({70, 0.5f, -15});
  bus.GetTransform().SetEulerAngles({0, 30, 0});
  marker->Add<game::TractorPoint>().Truck = {&bus};
  // Counts from one: 1 picks the first and only entry of Truck.
  game::Shared(h.Rt()).store.carNumber = 1;
  h.Frame();
  // Only x and z come from the bus. The height is still the marker's own 1436 plus 50, not the
  // bus's 0.5.
  EXPECT_TRUE(engine::Near(map->GetTransform().Position(), {70, 1486, -15}));
  const engine::Vec2 at = map->ToMap(bus.GetTransform().Position());
  EXPECT_NEAR(at.x, 0.5f, 1e-3f);
  EXPECT_NEAR(at.y, 0.5f, 1e-3f);
}

TEST_F(Minimap, ABadLayerOrAMissingCameraIsReportedAndSafe) {
  // A camera mask has 32 bits, so 40 names no layer; the map falls back to layer 8 and keeps
  // running.
  map->mapLayer = 40;
  map->target = nullptr;
  h.Frames(2);
  EXPECT_EQ(map->mapLayer, 8);
  EXPECT_TRUE(h.Log().Contains("map layer 40 is not 0 to 31"));
  EXPECT_TRUE(h.Log().Contains("no target to follow"));
  SceneObject& bare = h.Make("Bare");
  bare.Add<MiniMap>();
  h.Frame();
  EXPECT_TRUE(h.Log().Contains("no Camera to set up"));
}

TEST(MapRoadTest, DrawsOnlyForCamerasThatShowItsLayer) {
  Harness h;
  auto& road = h.Add<MapRoad>("Roads/Main");
  road.GetTransform().SetPosition({5, 0, 0});
  road.points = {{0, 0, 0}, {0, 0, 100}};
  // Points are relative to the road's object, so its offset of 5 along x is added.
  EXPECT_TRUE(engine::Near(road.WorldPoint(1), {5, 0, 100}));
  EXPECT_TRUE(road.VisibleTo(1 << 8));
  // A mask of -1 has every bit set and so includes any valid layer.
  EXPECT_TRUE(road.VisibleTo(-1));
  EXPECT_FALSE(road.VisibleTo(1 << 0)) << "the level's own camera does not draw the map";
  road.layer = 99;
  // A layer outside the mask's 32 bits is invisible even to a camera that shows everything.
  EXPECT_FALSE(road.VisibleTo(-1));
}

}  // namespace
}  // namespace packages
