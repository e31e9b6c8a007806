// Bodies and volumes: trigger pairs and their events, silent endings, handlers that change
// the world mid-delivery, drag and the kinematic flag, push-out with collision events, the
// time scale, and the box overlap test itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/BoxVolume.h"
#include "engine/physics/Obb.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/Harness.h"

using engine::BoxVolume;
using engine::Obb;
using engine::PhysicsBody;
using engine::PhysicsWorld;
using engine::Vec3;
using testing_support::Harness;

namespace {

constexpr float kStep = engine::Time::kFixedStep;

// Writes down every physics event its object hears, as "enter Stop", "exit Stop", "hit Wall".
class EventRecorder : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "PhysicsTestRecorder";
  void OnTriggerEnter(BoxVolume& other) override {
    heard.push_back("enter " + other.Object().Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(BoxVolume& other) override { heard.push_back("exit " + other.Object().Name()); }
  void OnCollisionEnter(BoxVolume& other) override { heard.push_back("hit " + other.Object().Name()); }

  std::vector<std::string> heard;
  std::function<void(BoxVolume&)> onEnter;
};

using Heard = std::vector<std::string>;

BoxVolume& Volume(engine::SceneObject& object, Vec3 size, bool trigger) {
  auto& v = object.Add<BoxVolume>();
  v.size = size;
  v.isTrigger = trigger;
  return v;
}

// A bus (body on "Bus", its trigger sensor on the child "Bus/Sensor") and a stop volume at
// x = 10 on a level group. Each frame of kStep is exactly one physics step.
struct Route {
  Route() {
    engine::SceneObject& busObject = h.Make("Bus");
    bus = &busObject.Add<PhysicsBody>();
    busLog = &busObject.Add<EventRecorder>();
    engine::SceneObject& sensorObject = h.Make("Bus/Sensor");
    sensor = &Volume(sensorObject, {2, 2, 4}, true);
    sensorLog = &sensorObject.Add<EventRecorder>();
    engine::SceneObject& stopObject = h.Make("Level/Stop");
    stopObject.GetTransform().SetPosition({10, 0, 0});
    stop = &Volume(stopObject, {4, 4, 4}, true);
    stopLog = &stopObject.Add<EventRecorder>();
  }
  void Step(int steps = 1) { h.Frames(steps, kStep); }
  void BusAt(float x) { bus->MovePosition({x, 0, 0}); }
  PhysicsWorld& World() { return PhysicsWorld::Of(h.Rt()); }

  Harness h;
  PhysicsBody* bus;
  BoxVolume* sensor;
  BoxVolume* stop;
  EventRecorder* busLog;
  EventRecorder* sensorLog;
  EventRecorder* stopLog;
};

TEST(PhysicsTriggers, EnterOncePerOverlapStartExitWhenMovingApart) {
  Route r;
  r.Step();
  r.BusAt(9);
  r.Step(10);  // standing in the stop
  // The sensor's object and the body's object both hear it; the stop hears the sensor.
  EXPECT_EQ(r.sensorLog->heard, Heard{"enter Stop"});
  EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"});
  EXPECT_EQ(r.stopLog->heard, Heard{"enter Sensor"});
  EXPECT_EQ(r.World().Overlapping(*r.sensor), std::vector<BoxVolume*>{r.stop});

  r.BusAt(20);
  r.Step(3);
  EXPECT_EQ(r.busLog->heard, (Heard{"enter Stop", "exit Stop"}));
  EXPECT_EQ(r.stopLog->heard, (Heard{"enter Sensor", "exit Sensor"}));
  EXPECT_TRUE(r.World().Overlapping(*r.sensor).empty());

  r.BusAt(11);  // a second visit is a new start
  r.Step();
  EXPECT_EQ(r.sensorLog->heard, (Heard{"enter Stop", "exit Stop", "enter Stop"}));
}

TEST(PhysicsTriggers, ABehaviourOnTheVolumesAndTheBodysObjectAtOnceHearsOnce) {
  Route r;
  engine::SceneObject& car = r.h.Make("Car");
  car.Add<PhysicsBody>();
  Volume(car, {2, 2, 2}, false);
  auto& carLog = car.Add<EventRecorder>();
  auto& switchedOff = car.Add<EventRecorder>();
  switchedOff.SetEnabled(false);
  car.GetTransform().SetPosition({10, 0, 0});
  r.Step(3);
  EXPECT_EQ(carLog.heard, Heard{"enter Stop"});
  EXPECT_TRUE(switchedOff.heard.empty()) << "a disabled behaviour hears nothing";
}

TEST(PhysicsTriggers, PairsNeedABodyAndSeeStaticVolumesWhereverTheyAreMoved) {
  Route r;
  auto& sign = r.h.Make("Sign");  // a body-less trigger on top of the stop: no pair
  sign.GetTransform().SetPosition({10, 0, 0});
  BoxVolume& signVolume = Volume(sign, {1, 1, 1}, true);
  auto& kerb = r.h.Make("Block/Kerb");  // two siblings, the post enabled right after the kerb
  kerb.GetTransform().SetPosition({60, 0, 0});
  Volume(kerb, {2, 2, 2}, true);
  auto& post = r.h.Make("Block/Post");
  post.GetTransform().SetPosition({40, 0, 0});
  BoxVolume& postVolume = Volume(post, {2, 2, 2}, true);
  r.Step(3);
  EXPECT_TRUE(r.stopLog->heard.empty());
  EXPECT_TRUE(r.World().Overlapping(signVolume).empty());

  // The block carries the post to the standing bus; then the post shrinks off it.
  r.h.Find("Block").GetTransform().SetPosition({-40, 0, 0});
  r.Step();
  EXPECT_EQ(r.busLog->heard, Heard{"enter Post"});
  postVolume.size = {0.1f, 0.1f, 0.1f};
  postVolume.center = {0, 0, 5};
  r.Step();
  EXPECT_EQ(r.busLog->heard, (Heard{"enter Post", "exit Post"}));
}

TEST(PhysicsTriggers, AVolumeMovedUnderABodyBelongsToIt) {
  Route r;
  auto& flag = r.h.Make("Flag");
  flag.GetTransform().SetPosition({50, 0, 0});
  Volume(flag, {1, 1, 1}, true);
  auto& flagLog = flag.Add<EventRecorder>();
  r.Step();
  flag.SetParent(&r.bus->Object(), false);  // now at the bus, and part of it
  flag.GetTransform().SetLocalPosition({});
  r.Step();
  EXPECT_TRUE(flagLog.heard.empty()) << "one body's own volumes never pair";
  r.BusAt(10);
  r.Step();
  EXPECT_EQ(flagLog.heard, Heard{"enter Stop"});
  EXPECT_EQ(r.busLog->heard, (Heard{"enter Stop", "enter Stop"})) << "through the sensor and the flag";
}

TEST(PhysicsTriggers, DisablingDeactivatingOrDestroyingEndsPairsSilently) {
  struct Case {
    const char* name;
    std::function<void(Route&)> end;
    std::function<void(Route&)> bringBack;  // empty: gone for good
  };
  const std::vector<Case> cases = {
      {"stop volume disabled", [](Route& r) { r.stop->SetEnabled(false); }, [](Route& r) { r.stop->SetEnabled(true); }},
      {"stop object deactivated", [](Route& r) { r.stop->Object().SetActive(false); },
       [](Route& r) { r.stop->Object().SetActive(true); }},
      {"level group deactivated", [](Route& r) { r.h.Find("Level").SetActive(false); },
       [](Route& r) { r.h.Find("Level").SetActive(true); }},
      {"bus sensor disabled", [](Route& r) { r.sensor->SetEnabled(false); },
       [](Route& r) { r.sensor->SetEnabled(true); }},
      {"stop object destroyed", [](Route& r) { r.stop->Object().Destroy(); }, nullptr},
      {"stop volume destroyed", [](Route& r) { r.stop->Object().DestroyComponent(*r.stop); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Route r;
    EventRecorder* stopLog = r.stopLog;
    r.BusAt(10);
    r.Step();
    ASSERT_EQ(r.busLog->heard, Heard{"enter Stop"});
    c.end(r);
    r.Step(3);
    EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"}) << "no exit while it stands there";
    EXPECT_TRUE(r.World().Overlapping(*r.sensor).empty());
    if (c.bringBack) {
      c.bringBack(r);  // still overlapping: it enters again
      r.Step();
      EXPECT_EQ(r.busLog->heard, (Heard{"enter Stop", "enter Stop"}));
      EXPECT_EQ(stopLog->heard, (Heard{"enter Sensor", "enter Sensor"}));
      c.end(r);
      r.Step();
    }
    r.BusAt(30);
    r.Step(3);
    EXPECT_EQ(r.busLog->heard.back(), "enter Stop") << "no exit after moving away either";
  }
}

// What a body's volumes are paired with, asked of the body at once: the same volumes as asking
// each of its live volumes in turn, whatever was switched off or destroyed since the step.
TEST(PhysicsTriggers, ABodysOverlapsAreThoseOfEachOfItsLiveVolumes) {
  struct Case {
    const char* name;
    std::function<void(Route&, BoxVolume& second)> change;  // after the step, before asking
  };
  const std::vector<Case> cases = {
      {"as the step left them", [](Route&, BoxVolume&) {}},
      {"sensor disabled", [](Route& r, BoxVolume&) { r.sensor->SetEnabled(false); }},
      {"second volume's object destroyed", [](Route&, BoxVolume& second) { second.Object().Destroy(); }},
      {"second volume destroyed", [](Route&, BoxVolume& second) { second.Object().DestroyComponent(second); }},
      {"stop deactivated", [](Route& r, BoxVolume&) { r.stop->Object().SetActive(false); }},
      {"bus deactivated", [](Route& r, BoxVolume&) { r.bus->Object().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Route r;
    BoxVolume& second = Volume(r.h.Make("Bus/Sensor/Stopper"), {2, 2, 2}, true);
    second.GetTransform().SetLocalPosition({0, 0, 2});
    BoxVolume& kerb = Volume(r.h.Make("Level/Kerb"), {2, 2, 2}, true);
    kerb.GetTransform().SetPosition({10, 0, 3.5f});
    BoxVolume& elsewhere = Volume(r.h.Make("Level/Elsewhere"), {2, 2, 2}, true);
    elsewhere.GetTransform().SetPosition({40, 0, 0});
    r.BusAt(10);
    r.Step();
    c.change(r, second);
    std::vector<BoxVolume*> each;
    for (BoxVolume* v : {r.sensor, &second})
      if (!v->IsDestroyPending()) r.World().AddOverlapping(*v, each);
    std::vector<BoxVolume*> atOnce;
    r.World().AddOverlappingBody(*r.bus, atOnce);
    std::sort(each.begin(), each.end());
    std::sort(atOnce.begin(), atOnce.end());
    EXPECT_EQ(atOnce, each);
    if (std::string_view(c.name) == "as the step left them") {
      EXPECT_EQ(atOnce.size(), 3u) << "the stop twice (both volumes) and the kerb";
      EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), &elsewhere), 0);
    }
  }
}

TEST(PhysicsTriggers, HandlersMayDisableOrDestroyVolumesMidDelivery) {
  Route r;
  auto& gateObject = r.h.Make("Level/Gate");  // enabled after the stop: delivered after it
  gateObject.GetTransform().SetPosition({10, 0, 0});
  Volume(gateObject, {4, 4, 4}, true);
  bool gateHeard = false;  // the gate's recorder is gone after the frame
  gateObject.Add<EventRecorder>().onEnter = [&](BoxVolume&) { gateHeard = true; };
  // The bus, on entering the stop, switches the stop's volume off (so that it fires once)
  // and removes the gate.
  r.busLog->onEnter = [&](BoxVolume& other) {
    if (&other != r.stop) return;
    other.SetEnabled(false);
    gateObject.Destroy();
  };
  r.BusAt(10);
  r.h.Frame(0.1f);  // five steps in one frame, before the gate is really gone
  EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"});
  EXPECT_EQ(r.sensorLog->heard, Heard{"enter Stop"}) << "the sensor's side was delivered first";
  EXPECT_TRUE(r.stopLog->heard.empty()) << "the stop's volume was off before its side";
  EXPECT_FALSE(gateHeard);
  EXPECT_EQ(r.h.Rt().Find("Level/Gate"), nullptr);
  r.BusAt(30);
  r.Step(2);
  EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"});
}

TEST(PhysicsBodies, DragDampsEachStep) {
  struct Case {
    float drag;
    int steps;
  };
  // 0.05 is normal driving, 2 holds the bus, 8 holds it at a police check; 60 stops it dead.
  for (const Case c : {Case{0, 50}, Case{0.05f, 50}, Case{2, 150}, Case{8, 50}, Case{60, 1}}) {
    SCOPED_TRACE(c.drag);
    Harness h;
    auto& body = h.Add<PhysicsBody>("Bus");
    body.drag = c.drag;
    body.velocity = {10, 0, 0};
    h.Frames(c.steps, kStep);
    const double factor = std::max(0.0, 1.0 - static_cast<double>(c.drag) * kStep);
    EXPECT_NEAR(body.velocity.x, 10 * std::pow(factor, c.steps), 1e-3);
  }
  {
    Harness h;
    auto& held = h.Add<PhysicsBody>("Held");
    held.drag = 2;
    held.velocity = {10, 0, 0};
    h.Seconds(3);
    EXPECT_LT(held.velocity.x, 0.05f) << "drag 2 brings the bus to a crawl";
    auto& driving = h.Add<PhysicsBody>("Driving");
    driving.drag = 0.05f;
    driving.velocity = {10, 0, 0};
    h.Seconds(1);
    EXPECT_GT(driving.velocity.x, 9.5f) << "drag 0.05 barely slows it";
  }
}

TEST(PhysicsBodies, OneStepTakesForceThenDragThenMoves) {
  Harness h;
  auto& body = h.Add<PhysicsBody>("Bus");
  body.GetTransform().SetPosition({0, 1.5f, 0});
  body.mass = 2;
  body.drag = 5;
  body.velocity = {10, 3, 0};
  body.AddForce({100, 0, 0});
  h.Frame(kStep);
  const float v = (10 + 100 / 2.0f * kStep) * (1 - 5 * kStep);
  EXPECT_NEAR(body.velocity.x, v, 1e-4);
  EXPECT_NEAR(body.GetTransform().Position().x, v * kStep, 1e-5);
  EXPECT_EQ(body.GetTransform().Position().y, 1.5f) << "driving stays on the ground plane";
  EXPECT_EQ(body.velocity.y, 0);
  EXPECT_EQ(body.PendingForce(), Vec3{}) << "a force lasts one step";

  body.drag = 0;
  body.velocity = {};
  body.angularVelocity = 90;
  h.Frames(50, kStep);  // one second: a quarter turn to the right
  EXPECT_TRUE(engine::Near(body.GetTransform().Forward(), {1, 0, 0}, 1e-3f));
  body.freezeRotation = true;
  h.Frames(50, kStep);
  EXPECT_TRUE(engine::Near(body.GetTransform().Forward(), {1, 0, 0}, 1e-3f));

  body.mass = 0;  // bad input: reported once, the step goes on with mass 1
  body.AddForce({1, 0, 0});
  h.Frames(2, kStep);
  EXPECT_NEAR(body.velocity.x, kStep, 1e-6);
  EXPECT_EQ(h.Log().Count("mass must be a positive number"), 1u);
}

TEST(PhysicsBodies, AKinematicBodyStaysUntilMadeDynamic) {
  Route r;
  r.bus->velocity = {5, 0, 0};
  r.bus->AddForce({100, 0, 0});
  r.bus->isKinematic = true;  // the toll booth holds it at speed
  r.Step(50);
  EXPECT_EQ(r.bus->GetTransform().Position(), Vec3{});
  EXPECT_EQ(r.bus->velocity, Vec3{}) << "released, it starts from rest";

  r.BusAt(10);  // code and animation still move it, and it still meets triggers
  r.Step();
  EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"});

  r.bus->isKinematic = false;
  r.bus->velocity = {5, 0, 0};
  r.Step(50);
  EXPECT_NEAR(r.bus->GetTransform().Position().x, 15, 1e-3);
  EXPECT_EQ(r.busLog->heard, (Heard{"enter Stop", "exit Stop"}));
}

TEST(PhysicsBodies, TimeScaleZeroMeansNoSteps) {
  Route r;
  r.bus->velocity = {10, 0, 0};
  r.h.Time().timeScale = 0;
  r.h.Seconds(2);
  EXPECT_EQ(r.bus->GetTransform().Position(), Vec3{});
  EXPECT_TRUE(r.busLog->heard.empty());
  r.h.Time().timeScale = 1;
  r.h.Seconds(1);
  EXPECT_EQ(r.busLog->heard, Heard{"enter Stop"});
}

TEST(PhysicsContacts, ASolidBodyIsPushedOutOfAWallWithOneCollisionEvent) {
  Harness h;
  auto& busObject = h.Make("Bus");
  busObject.GetTransform().SetEulerAngles({0, 10, 0});  // meets the wall a little turned
  auto& bus = busObject.Add<PhysicsBody>();
  BoxVolume& busVolume = Volume(busObject, {2, 2, 4}, false);
  auto& busLog = busObject.Add<EventRecorder>();
  auto& wallObject = h.Make("Wall");
  wallObject.GetTransform().SetPosition({5, 0, 0});
  Volume(wallObject, {2, 4, 20}, false);
  auto& wallLog = wallObject.Add<EventRecorder>();

  // Driving into the wall at an angle: stopped at its face, still sliding along it.
  for (int i = 0; i < 100; ++i) {
    bus.velocity = {4, 0, bus.velocity.z};
    if (i == 0) bus.velocity.z = 1;
    h.Frame(kStep);
    ASSERT_LE(busVolume.WorldBox().Max().x, 4 + 1e-3f) << "step " << i;
  }
  EXPECT_NEAR(busVolume.WorldBox().Max().x, 4, 1e-3);
  EXPECT_NEAR(bus.GetTransform().Position().z, 2, 1e-3);
  EXPECT_EQ(busLog.heard, Heard{"hit Wall"}) << "a continuing contact gives no new event";
  EXPECT_EQ(wallLog.heard, Heard{"hit Bus"});

  bus.velocity = {-4, 0, 0};
  h.Frames(10, kStep);
  bus.velocity = {4, 0, 0};
  h.Frames(25, kStep);
  EXPECT_EQ(busLog.heard, (Heard{"hit Wall", "hit Wall"}));
  EXPECT_EQ(bus.velocity.x, 0) << "the velocity into the wall is removed";
}

TEST(PhysicsContacts, TwoDynamicBodiesShareThePushByMass) {
  Harness h;
  auto& light = h.Make("Light");
  light.Add<PhysicsBody>().mass = 1;
  Volume(light, {2, 2, 2}, false);
  auto& heavy = h.Make("Heavy");
  heavy.Add<PhysicsBody>().mass = 3;
  Volume(heavy, {2, 2, 2}, false);
  heavy.GetTransform().SetPosition({1, 0, 0});  // 1 m into each other
  h.Frame(kStep);
  EXPECT_NEAR(light.GetTransform().Position().x, -0.75f, 1e-4);
  EXPECT_NEAR(heavy.GetTransform().Position().x, 1.25f, 1e-4);
}

// A heavy body driving into a light one at rest shoves it along instead of stopping dead:
// both go on at the common speed the masses give, and keep touching with one collision event.
TEST(PhysicsContacts, AHeavyBodyShovesALightOneAlong) {
  Harness h;
  auto& busObject = h.Make("Bus");
  auto& bus = busObject.Add<PhysicsBody>();
  bus.mass = 12000;
  Volume(busObject, {2, 2, 4}, false);
  auto& busLog = busObject.Add<EventRecorder>();
  auto& coneObject = h.Make("Cone");
  coneObject.GetTransform().SetPosition({0, 0, 3});
  auto& cone = coneObject.Add<PhysicsBody>();
  cone.mass = 8;
  cone.drag = 2;
  Volume(coneObject, {0.6f, 1, 0.6f}, false);
  for (int i = 0; i < 50; ++i) {
    bus.velocity = {0, 0, 4};  // the driver keeps pressing on
    h.Frame(kStep);
  }
  EXPECT_GT(bus.GetTransform().Position().z, 3.5f) << "the bus went on";
  EXPECT_GT(coneObject.GetTransform().Position().z, 6.0f) << "the cone went ahead of it";
  EXPECT_NEAR(cone.velocity.z, 4, 0.2f);
  EXPECT_EQ(busLog.heard, Heard{"hit Cone"});

  // The momentum the pair keeps: 1 kg at 3 m/s meets 3 kg at rest and both go on at 0.75 m/s.
  Harness h2;
  auto& light = h2.Make("Light");
  auto& lightBody = light.Add<PhysicsBody>();
  lightBody.velocity = {3, 0, 0};
  Volume(light, {2, 2, 2}, false);
  auto& heavy = h2.Make("Heavy");
  heavy.Add<PhysicsBody>().mass = 3;
  Volume(heavy, {2, 2, 2}, false);
  heavy.GetTransform().SetPosition({2.04f, 0, 0});
  h2.Frame(kStep);
  EXPECT_NEAR(lightBody.velocity.x, 0.75f, 1e-4);
  EXPECT_NEAR(heavy.Get<PhysicsBody>()->velocity.x, 0.75f, 1e-4);
}

TEST(PhysicsQueries, RaycastFindsTheNearestSolidVolume) {
  Route r;
  Volume(r.bus->Object(), {2, 2, 4}, false);
  auto& wall = r.h.Make("Wall");
  wall.GetTransform().SetPosition({20, 0, 0});
  BoxVolume& wallVolume = Volume(wall, {2, 4, 20}, false);
  r.Step();
  const engine::RayFilter notMe{r.bus, false};
  auto hit = r.World().Raycast({0, 0, 0}, {1, 0, 0}, 50, notMe);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, &wallVolume) << "the stop is a trigger, the bus is the caster";
  EXPECT_NEAR(hit->distance, 19, 1e-4);
  auto withTriggers = r.World().Raycast({0, 0, 0}, {1, 0, 0}, 50, {r.bus, true});
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->volume, r.stop);
  EXPECT_FALSE(r.World().Raycast({0, 0, 0}, {1, 0, 0}, 15, notMe));
  EXPECT_FALSE(r.World().Raycast({0, 0, 0}, {0, 0, 1}, 50, notMe));
}

// Rays and pairs find the volumes of bodies wherever they stand: across grid cells, on both
// sides of zero, spanning more cells than a volume is filed under, far out, as they stood at the last
// step, and not once disabled.
TEST(PhysicsQueries, BodiesAreFoundInEveryCellTheyCover) {
  Harness h;
  auto car = [&](const char* name, Vec3 at, Vec3 size) -> BoxVolume& {
    auto& object = h.Make(name);
    object.Add<PhysicsBody>().isKinematic = true;
    object.GetTransform().SetPosition(at);
    return Volume(object, size, false);
  };
  BoxVolume& far = car("Far", {35, 0, 9.5f}, {2, 2, 2});          // three cells along, on a cell edge
  BoxVolume& behind = car("Behind", {-25, 0, -0.5f}, {2, 2, 2});  // negative cells, across z = 0
  BoxVolume& train = car("Train", {0, 0, 300}, {2000, 2, 2});     // too long to be filed in cells
  BoxVolume& moved = car("Moved", {0, 0, -40}, {2, 2, 2});
  BoxVolume& gone = car("Gone", {0, 0, 60}, {2, 2, 2});
  BoxVolume& away = car("Away", {20000, 0, -20000}, {2, 2, 2});  // beyond the flat cell index
  auto& sensorObject = h.Make("Sensor");
  sensorObject.Add<PhysicsBody>();
  sensorObject.GetTransform().SetPosition({29.5f, 0, -0.4f});
  Volume(sensorObject, {1, 2, 1}, true);
  auto& log = sensorObject.Add<EventRecorder>();
  auto& blocker = car("Blocker", {29.5f, 0, 0.2f}, {1, 2, 1});  // overlaps the sensor, across z = 0
  h.Frame(kStep);
  moved.Object().GetTransform().SetPosition({0, 0, -80});  // seen where it stood until the next step
  gone.SetEnabled(false);
  const PhysicsWorld& world = PhysicsWorld::Of(h.Rt());

  struct Case {
    Vec3 origin, direction;
    BoxVolume* expected;
    float distance;
  };
  const Case cases[] = {
      {{0, 0, 9.5f}, {1, 0, 0}, &far, 34},           {{0, 0, 0}, {-1, 0, 0}, &behind, 24},
      {{900, 0, 250}, {0, 0, 1}, &train, 49},        {{-900, 0, 350}, {0, 0, -1}, &train, 49},
      {{0, 0, 0}, {0, 0, -1}, &moved, 39},           {{0, 0, 50}, {0, 0, 1}, nullptr, 0},
      {{29.5f, 0, 20}, {0, 0, -1}, &blocker, 19.3f}, {{19970, 0, -20000}, {1, 0, 0}, &away, 29},
  };
  for (const Case& c : cases) {
    auto hit = world.Raycast(c.origin, c.direction, 100);
    if (!c.expected) {
      EXPECT_FALSE(hit) << "a ray from z = " << c.origin.z << " hit " << hit->volume->Object().Name();
      continue;
    }
    ASSERT_TRUE(hit) << "nothing hit from (" << c.origin.x << ", " << c.origin.z << ")";
    EXPECT_EQ(hit->volume, c.expected) << hit->volume->Object().Name();
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  }
  EXPECT_EQ(log.heard, (Heard{"enter Blocker"})) << "two bodies in neighbouring cells pair";
}

// Volumes without a body are filed in the grid by kind and place: whatever changes one between
// steps (its place or a parent's, its public fields, its kind, enabling, destroying), a
// kinematic car's pairs and the rays of the next step find it as it now stands, near the
// middle of the world and far out.
TEST(PhysicsQueries, StillVolumesAreFoundAsTheyNowStand) {
  struct Case {
    const char* what;
    Vec3 carAt;
    Vec3 zoneAt;  // from the car, on "Level/Zone"
    bool trigger;
    std::function<void(BoxVolume&)> change;
    Heard heard;       // what the car hears in the steps after the change
    bool rayHitsZone;  // a ray through the car's place, after the change
  };
  using Change = std::function<void(BoxVolume&)>;
  auto moveBy = [](Vec3 delta) -> Change { return [delta](BoxVolume& zone) { zone.GetTransform().Translate(delta); }; };
  const Change parentBack = [](BoxVolume& zone) { zone.Object().Parent()->GetTransform().Translate({0, 0, -50}); };
  const Change wider = [](BoxVolume& zone) { zone.size = {10, 2, 2}; };
  const Change longer = [](BoxVolume& zone) { zone.size = {2, 2, 90}; };
  const Change recentred = [](BoxVolume& zone) { zone.center = {-5, 0, 0}; };
  const Change disabled = [](BoxVolume& zone) { zone.SetEnabled(false); };
  const Change destroyed = [](BoxVolume& zone) { zone.Object().DestroyComponent(zone); };
  const Change madeTrigger = [](BoxVolume& zone) { zone.isTrigger = true; };
  const Change madeSolid = [](BoxVolume& zone) { zone.isTrigger = false; };
  const Vec3 far{20000, 0, -20000};  // beyond the cells indexed by column and row
  const std::vector<Case> cases = {
      {"trigger moved onto the car", {}, {50, 0, 0}, true, moveBy({-50, 0, 0}), {"enter Zone"}, false},
      {"its parent moved", {}, {0, 0, 50}, true, parentBack, {"enter Zone"}, false},
      {"trigger resized", {}, {5, 0, 0}, true, wider, {"enter Zone"}, false},
      {"trigger centre moved", {}, {5, 0, 0}, true, recentred, {"enter Zone"}, false},
      {"trigger moved off the car", {}, {}, true, moveBy({0, 0, 30}), {"exit Zone"}, false},
      {"trigger disabled", {}, {}, true, disabled, {}, false},
      {"trigger destroyed", {}, {}, true, destroyed, {}, false},
      {"solid made a trigger", {}, {}, false, madeTrigger, {"enter Zone"}, false},
      {"trigger made a solid", {}, {}, true, madeSolid, {}, true},
      {"solid moved away", {}, {}, false, moveBy({0, 0, 30}), {}, false},
      {"far out, trigger moved onto the car", far, {0, 0, 40}, true, moveBy({0, 0, -40}), {"enter Zone"}, false},
      {"far out, solid resized", far, {0, 0, 40}, false, longer, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    engine::SceneObject& carObject = h.Make("Car");
    carObject.GetTransform().SetPosition(c.carAt);
    PhysicsBody& car = carObject.Add<PhysicsBody>();
    car.isKinematic = true;
    Volume(carObject, {2, 2, 2}, false);
    auto& log = carObject.Add<EventRecorder>();
    h.Make("Level").GetTransform().SetPosition(c.carAt);
    engine::SceneObject& zoneObject = h.Make("Level/Zone");
    zoneObject.GetTransform().SetLocalPosition(c.zoneAt);
    BoxVolume& zone = Volume(zoneObject, {2, 2, 2}, c.trigger);
    h.Frame(kStep);
    log.heard.clear();
    c.change(zone);
    h.Frames(2, kStep);
    EXPECT_EQ(log.heard, c.heard);
    const auto hit = PhysicsWorld::Of(h.Rt()).Raycast(c.carAt + Vec3{-30, 0, 0}, {1, 0, 0}, 60, {&car, false});
    EXPECT_EQ(hit ? &hit->volume->Object() : nullptr, c.rayHitsZone ? &zoneObject : nullptr);
  }
}

// Cars are kinematic: two of them never collide, but a car meets a body's trigger and is hit
// by a dynamic body, whichever was enabled first.
TEST(PhysicsContacts, KinematicCarsPairOnlyWithTriggersAndDynamicBodies) {
  Harness h;
  auto body = [&](const char* name, Vec3 at, bool kinematic, bool trigger) -> EventRecorder& {
    auto& object = h.Make(name);
    object.Add<PhysicsBody>().isKinematic = kinematic;
    object.GetTransform().SetPosition(at);
    Volume(object, {2, 2, 2}, trigger);
    return object.Add<EventRecorder>();
  };
  EventRecorder& car = body("Car", {0, 0, 0}, true, false);
  EventRecorder& other = body("Other", {1, 0, 0}, true, false);
  EventRecorder& sensor = body("Sensor", {0, 0, 1}, true, true);
  EventRecorder& ball = body("Ball", {-1.5f, 0, 0}, false, false);
  h.Frame(kStep);
  EXPECT_EQ(other.heard, (Heard{"enter Sensor"}));
  EXPECT_EQ(car.heard, (Heard{"enter Sensor", "hit Ball"}));
  EXPECT_EQ(sensor.heard, (Heard{"enter Car", "enter Other", "enter Ball"}));
  EXPECT_EQ(ball.heard, (Heard{"enter Sensor", "hit Car"}));
}

// A car's rays from both front corners are cast with one walk: each sees what it would alone.
TEST(PhysicsQueries, RaysCastTogetherSeeWhatEachSeesAlone) {
  Harness h;
  auto box = [&](const char* name, Vec3 at, Vec3 size, bool body, bool trigger) -> BoxVolume& {
    auto& object = h.Make(name);
    if (body) object.Add<PhysicsBody>().isKinematic = true;
    object.GetTransform().SetPosition(at);
    return Volume(object, size, trigger);
  };
  BoxVolume& wall = box("Wall", {20, 0, 0}, {2, 4, 2}, false, false);
  BoxVolume& car = box("Car", {35, 0, 5}, {2, 2, 2}, true, false);
  box("Zone", {10, 0, 10}, {4, 4, 4}, false, true);
  BoxVolume& across = box("Across", {12, 0, -8}, {2, 2, 2}, true, false);
  h.Frame(kStep);
  const PhysicsWorld& world = PhysicsWorld::Of(h.Rt());

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // More rays than go in one walk, a broken origin among them.
  const std::vector<Vec3> origins{{0, 0, 0},  {0, 0, 5},   {0, 0, 10},    {0, 0, -8},
                                  {0, 0, 30}, {nan, 0, 0}, {0, 0, 0.99f}, {0, 0, 1.01f}};
  const std::vector<BoxVolume*> expected{&wall, &car, nullptr, &across, nullptr, nullptr, &wall, nullptr};
  std::vector<std::optional<engine::RayHit>> hits(origins.size());
  world.Raycast(origins, {1, 0, 0}, 50, {}, hits);
  for (std::size_t i = 0; i < origins.size(); ++i) {
    const auto alone = world.Raycast(origins[i], {1, 0, 0}, 50);
    ASSERT_EQ(hits[i].has_value(), alone.has_value()) << "ray " << i;
    EXPECT_EQ(hits[i] ? hits[i]->volume : nullptr, expected[i]) << "ray " << i;
    if (!alone) continue;
    EXPECT_EQ(hits[i]->volume, alone->volume) << "ray " << i;
    EXPECT_EQ(hits[i]->distance, alone->distance) << "ray " << i;
    EXPECT_EQ(hits[i]->point, alone->point) << "ray " << i;
  }
}

Obb Box(Vec3 center, Vec3 half, Vec3 euler = {}) {
  Obb b;
  const engine::Quat q = engine::Quat::Euler(euler);
  b.center = center;
  b.axis[0] = q * Vec3{1, 0, 0};
  b.axis[1] = q * Vec3{0, 1, 0};
  b.axis[2] = q * Vec3{0, 0, 1};
  b.half = half;
  return b;
}

TEST(PhysicsBoxes, OverlapIsTrue3DOrientedBoxOverlap) {
  const Obb cube = Box({0, 0, 0}, {1, 1, 1});
  struct Case {
    const char* name;
    Obb other;
    float margin;
    bool overlaps;
  };
  const Case cases[] = {
      {"apart", Box({2.1f, 0, 0}, {1, 1, 1}), 0, false},
      {"touching", Box({2, 0, 0}, {1, 1, 1}), 0, true},
      {"inside", Box({0.5f, 0.2f, 0}, {0.1f, 0.1f, 0.1f}), 0, true},
      {"above it (a sign over the road)", Box({0, 2.5f, 0}, {3, 0.4f, 3}), 0, false},
      {"turned, near the corner: bounds meet, boxes do not", Box({1.75f, 0, 1.75f}, {1, 1, 1}, {0, 45, 0}), 0, false},
      {"turned, cutting the corner", Box({1.6f, 0, 1.6f}, {1, 1, 1}, {0, 45, 0}), 0, true},
      {"only an edge-to-edge axis separates", Box({-2.5f, -2.25f, 0.25f}, {1, 1, 1}, {30, 30, 0}), 0, false},
      {"the same turned box nearer", Box({-1.25f, -1.125f, 0.125f}, {1, 1, 1}, {30, 30, 0}), 0, true},
      {"within the margin", Box({2.005f, 0, 0}, {1, 1, 1}), 0.01f, true},
      {"beyond the margin", Box({2.02f, 0, 0}, {1, 1, 1}), 0.01f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Overlaps(cube, c.other, c.margin), c.overlaps) << c.name;
    EXPECT_EQ(engine::Overlaps(c.other, cube, c.margin), c.overlaps) << c.name << " (swapped)";
  }
}

}  // namespace
