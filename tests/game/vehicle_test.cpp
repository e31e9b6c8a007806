// The vehicle package: the driving model on a physics body, the control scheme and its input
// sources, the engine-sound gate, the follow camera and the autopilot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "game/career/VehicleLink.h"
#include "game/state/Shared.h"
#include "game/world/BusMotion.h"
#include "game/world/wheelrotator.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/SteeringWheel.h"
#include "packages/vehicle/VehicleButton.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleSystem.h"
#include "tests/support/Harness.h"

namespace packages {
namespace {

using engine::PhysicsBody;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

// A bus at the origin facing +z, on a body with the normal driving drag.
class Vehicle : public ::testing::Test {
protected:
  // The controller drives a body of mass 12000 with light drag. The box is 11 long, so the nose
  // stands 5.5 ahead of the position, a figure the wall test computes with.
  Vehicle() {
    bus = &h.Make("Bus");
    body = &bus->Add<PhysicsBody>();
    body->drag = 0.05f;
    body->mass = 12000;
    auto& box = bus->Add<engine::BoxVolume>();
    box.size = {2.5f, 3, 11};
    car = &bus->Add<VehicleController>();
  }

  VehicleSystem& System() { return VehicleSystem::Of(h.Rt()); }
  // Throttle and Brake write the touch counters directly, as a held pedal would, and the setting
  // stays until the test changes it.
  void Throttle(bool on) { System().touch.throttle = on ? 1 : 0; }
  void Brake(bool on) { System().touch.brake = on ? 1 : 0; }
  Vec3 Position() const { return bus->GetTransform().Position(); }
  // topSpeed and Speed() are in km/h while SteerLock takes metres per second, hence the 3.6.
  float TopMs() const { return car->topSpeed / 3.6f; }

  Harness h;
  SceneObject* bus = nullptr;
  PhysicsBody* body = nullptr;
  VehicleController* car = nullptr;
};

TEST_F(Vehicle, ThrottleClimbsThroughTheGearsToTheTopSpeedAndNoFurther) {
  Throttle(true);
  int lastGear = 0;
  float fastest = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    h.Frame();
    EXPECT_GE(car->Gear(), lastGear) << "gears only go up while accelerating";
    lastGear = car->Gear();
    fastest = std::max(fastest, car->Speed());
  }
  EXPECT_EQ(lastGear, car->gearCount);
  EXPECT_NEAR(car->Speed(), car->topSpeed, 3.0f);
  EXPECT_LE(fastest, car->topSpeed + 0.5f);
  EXPECT_GT(Position().z, 500.0f) << "it drove along its facing";
  EXPECT_NEAR(Position().x, 0.0f, 0.01f);
}

// Holding the bus is done through drag: the engine cannot win against it.
TEST_F(Vehicle, DragOfTwoBringsADrivingBusToACrawlAndEightToAStop) {
  struct Case {
    float drag;
    float crawlKmh;
  };
  for (const Case c : {Case{2, 8}, Case{8, 2}}) {
    Harness run;
    SceneObject& b = run.Make("Bus");
    auto& bd = b.Add<PhysicsBody>();
    bd.drag = 0.05f;
    auto& v = b.Add<VehicleController>();
    VehicleSystem::Of(run.Rt()).touch.throttle = 1;
    run.Seconds(8);
    ASSERT_GT(v.Speed(), 50.0f) << "driving before the hold";
    bd.drag = c.drag;  // the throttle stays down
    run.Seconds(3);
    EXPECT_LT(v.Speed(), c.crawlKmh) << "drag " << c.drag;
    run.Seconds(5);
    EXPECT_LT(v.Speed(), c.crawlKmh) << "drag " << c.drag << " keeps holding";
    bd.drag = 0.05f;
    run.Seconds(3);
    EXPECT_GT(v.Speed(), 30.0f) << "released, it drives on";
  }
}

TEST_F(Vehicle, KinematicBodyDoesNotMoveAndStartsFromRestWhenReleased) {
  Throttle(true);
  h.Seconds(3);
  ASSERT_GT(car->Speed(), 20.0f);
  body->isKinematic = true;
  h.Frames(2);
  const Vec3 held = Position();
  h.Seconds(3);
  EXPECT_EQ(Position(), held);
  EXPECT_EQ(car->Speed(), 0.0f);
  body->isKinematic = false;
  h.Frames(3);
  // The bus was doing over 20 before it was held, so a velocity kept through the kinematic spell
  // would show here.
  EXPECT_LT(car->Speed(), 3.0f) << "released from rest, not from its old speed";
  h.Seconds(2);
  EXPECT_GT(Position().z, held.z + 5);
}

TEST_F(Vehicle, SteeringLockNarrowsWithSpeedAndTheBusTurnsTheWayItSteers) {
  EXPECT_FLOAT_EQ(car->SteerLock(0), car->maxSteerAngle);
  EXPECT_FLOAT_EQ(car->SteerLock(TopMs()), car->highSpeedSteerAngle);
  // Beyond the top speed the lock stays at its narrow end; carrying the narrowing further would
  // give less than highSpeedSteerAngle.
  EXPECT_FLOAT_EQ(car->SteerLock(2 * TopMs()), car->highSpeedSteerAngle);
  EXPECT_LT(car->SteerLock(TopMs() / 2), car->maxSteerAngle);
  EXPECT_GT(car->SteerLock(TopMs() / 2), car->highSpeedSteerAngle);

  Throttle(true);
  System().touch.right = 1;
  System().controlScheme = ControlScheme::TouchButtons;
  h.Seconds(2);
  const float slow = std::fabs(car->SteerAngle());
  EXPECT_NEAR(slow, car->SteerLock(car->Speed() / 3.6f), 0.5f);
  EXPECT_GT(Position().x, 0.5f) << "steering right moves it to +x";
  h.Seconds(10);
  // The arrow stays held while the bus gains speed, so the angle has to come back in with the
  // shrinking lock, not stay where it was reached.
  EXPECT_LE(std::fabs(car->SteerAngle()), car->SteerLock(car->Speed() / 3.6f) + 0.01f);
}

// The wheel on screen turns with the bus's front wheels whatever steers them, and with the thumb
// while held; under the tilt scheme a thumb on it does not steer.
TEST_F(Vehicle, TheOnScreenWheelTurnsWithTheSteeringWhateverDrivesIt) {
  auto& wheel = h.Add<SteeringWheel>("Controls/Wheel/Rim");
  auto rimAngle = [&] { return wheel.GetTransform().LocalEulerAngles().z; };
  System().keyboard.left = true;
  h.Seconds(1);
  EXPECT_NEAR(wheel.ShownAngle(), -wheel.maxAngle, 1.0f) << "a held key turns the wheel fully left";
  // The rim turns about z the opposite way to the shown angle, so a left turn is positive there.
  // Both sides are wrapped because angles a full turn apart look alike: 270 and -90 are the same
  // rim position.
  EXPECT_NEAR(engine::WrapAngle(rimAngle()), engine::WrapAngle(wheel.maxAngle), 1.0f);
  // The wheel is also an input, so a shown angle written back to touch.wheel would keep the bus
  // turning after the key is let go.
  EXPECT_EQ(System().touch.wheel, 0.0f) << "what the wheel shows does not steer";
  System().keyboard.left = false;
  h.Seconds(1);
  EXPECT_NEAR(wheel.ShownAngle(), 0.0f, 1.0f) << "back to the centre with the front wheels";

  car->StartAutopilot({Vec3{30, 0, 30}}, 20);
  h.Seconds(0.5);
  EXPECT_GT(wheel.ShownAngle(), 20.0f) << "the autopilot turning right turns the wheel right";
  car->StopAutopilot();

  System().controlScheme = ControlScheme::Tilt;
  System().tilt = 0.5f;
  h.Seconds(1);
  EXPECT_GT(wheel.ShownAngle(), 20.0f) << "tilting right turns the wheel right";
  engine::PointerEvent press;
  wheel.OnPointerDown(press);
  EXPECT_GT(wheel.ShownAngle(), 20.0f) << "a thumb on the wheel under tilt takes nothing over";
  System().controlScheme = ControlScheme::SteeringWheel;
  System().tilt = 0;
  // Under the SteeringWheel scheme the thumb does take over: the shown angle is then exactly the
  // one set, not a reading of the front wheels.
  wheel.SetAngle(-90);
  EXPECT_FLOAT_EQ(wheel.ShownAngle(), -90.0f) << "under the thumb it shows the thumb's turn";
}

TEST_F(Vehicle, BrakeStopsTheBusThenHeldAtAStandstillReversesUpToItsLimit) {
  Throttle(true);
  h.Seconds(4);
  ASSERT_GT(car->Speed(), 30.0f);
  Throttle(false);
  Brake(true);
  h.Seconds(2);
  // Speed() is signed, and the same held brake turns into reverse once the bus stands, so by now 0
  // and less are both right.
  EXPECT_LE(car->Speed(), 0.0f) << "stopped, or already backing";
  h.Seconds(10);
  EXPECT_EQ(car->Gear(), -1);
  EXPECT_NEAR(car->Speed(), -car->maxReverseSpeed, 2.0f);
  EXPECT_GE(car->Speed(), -car->maxReverseSpeed - 0.5f);
}

// A bus model on the rig: its wheels roll with the road (one turn per 2 pi r metres), the front
// pair points the way the bus turns, the brake lights show only while braking on the move.
TEST_F(Vehicle, TheModelsWheelsRollSteerAndItsBrakeLightsFollowTheDriver) {
  auto& spin = h.Add<game::wheelrotator>("Bus/Model/Wheels/W0/Spin");
  spin.x = true;
  SceneObject& front = h.Find("Bus/Model/Wheels/W0");
  SceneObject& lights = h.Make("Bus/Model/BrakeLights");
  auto& motion = h.Add<game::BusMotion>("Bus/Model");
  // Rolling goes to Spin and steering to its parent W0, so the two rotations sit on separate
  // transforms and neither overwrites the other.
  motion.wheels = {&spin.Object()};
  motion.steered = {&front};
  motion.brakeLights = &lights;
  motion.wheelRadius = 0.5f;
  System().controlScheme = ControlScheme::TouchButtons;
  h.Frame();
  EXPECT_FALSE(lights.ActiveSelf()) << "dark while standing";

  Throttle(true);
  h.Seconds(3);
  const float ms = car->Speed() / 3.6f;
  ASSERT_GT(ms, 3.0f);
  // Rolling without slip turns a wheel at speed / radius radians a second, and 57.29578 makes that
  // degrees: 5 m/s on a radius of 0.5 is 10 radians, about 573 degrees, a second.
  EXPECT_NEAR(spin.speed, ms / 0.5f * 57.29578f, 0.05f * spin.speed);
  EXPECT_FALSE(lights.ActiveSelf()) << "dark under throttle";

  System().touch.right = 1;
  h.Seconds(1);
  const Vec3 pointing = front.GetTransform().Forward(), heading = bus->GetTransform().Forward();
  // The upward part of the cross product of heading and pointing: for level directions it is the
  // sine of the angle between them, positive to the right. 0.05 is about 3 degrees.
  EXPECT_GT(heading.z * pointing.x - heading.x * pointing.z, 0.05f) << "the wheel points right of the bus";
  System().touch.right = 0;

  Throttle(false);
  Brake(true);
  h.Frame();
  EXPECT_TRUE(lights.ActiveSelf()) << "lit while braking";
  h.Seconds(4);
  EXPECT_FALSE(lights.ActiveSelf()) << "held at a standstill the brake reverses: the brake lights go dark";
  EXPECT_LT(spin.speed, 0.0f) << "backing, the wheels turn the other way";
}

TEST(VehicleInput, EachSchemeSteersFromItsOwnSourceAndTheKeyboardAlwaysDrives) {
  struct Case {
    ControlScheme scheme;
    bool keyboard;  // the right arrow key held
    bool keyboardDrives;
    float steer;
  };
  // The sources read 0.5 for the wheel, -1 for the left arrow button, -0.8 for tilt and 1 for the
  // right key, so the result tells which one steered. The key wins over the scheme's own source
  // unless keyboardDrives is off, as the last row shows.
  const Case cases[] = {
      {ControlScheme::SteeringWheel, false, true, 0.5f}, {ControlScheme::TouchButtons, false, true, -1.0f},
      {ControlScheme::Tilt, false, true, -0.8f},         {ControlScheme::SteeringWheel, true, true, 1.0f},
      {ControlScheme::Tilt, true, true, 1.0f},           {ControlScheme::Tilt, true, false, -0.8f},
  };
  for (const Case& c : cases) {
    VehicleSystem s;
    s.touch.wheel = 0.5f;  // every source says something different
    s.touch.left = 1;
    s.tilt = -0.8f;
    s.controlScheme = c.scheme;
    s.keyboardDrives = c.keyboardDrives;
    s.keyboard.right = c.keyboard;
    EXPECT_FLOAT_EQ(s.PlayerInput().steer, c.steer) << static_cast<int>(c.scheme) << " " << c.keyboard;
  }
  VehicleSystem s;
  // Not a number would spread through the sums it enters, steering angle and transform included,
  // so PlayerInput has to turn it into 0.
  s.tilt = std::nanf("");
  s.controlScheme = ControlScheme::Tilt;
  EXPECT_EQ(s.PlayerInput().steer, 0.0f) << "a broken tilt reading steers nowhere";
  s.keyboard.up = true;
  s.keyboard.space = true;
  EXPECT_EQ(s.PlayerInput().throttle, 1.0f);
  EXPECT_TRUE(s.PlayerInput().handbrake);
}

TEST(VehicleInput, OnScreenControlsHoldTheirActionUntilEveryPressIsReleased) {
  Harness h;
  VehicleSystem& s = VehicleSystem::Of(h.Rt());
  auto& pedal = h.Add<VehicleButton>("Controls/Wheel/Gas");
  auto& arrowGas = h.Add<VehicleButton>("Controls/Buttons/Gas");
  auto& odd = h.Add<VehicleButton>("Controls/Buttons/Odd");
  odd.action = "jump";
  pedal.Hold();
  arrowGas.Hold();
  pedal.Hold();  // a second press of a held button counts once
  // touch.throttle counts the buttons held, not the presses: two buttons and three Hold calls give
  // 2. One Release leaves 1 and the throttle stays full.
  EXPECT_EQ(s.touch.throttle, 2);
  pedal.Release();
  EXPECT_EQ(s.PlayerInput().throttle, 1.0f) << "the other button still holds it";
  h.Find("Controls/Buttons").SetActive(false);  // hiding a layout lets go of its buttons
  EXPECT_EQ(s.touch.throttle, 0);
  odd.Hold();
  EXPECT_TRUE(h.Log().Contains("unknown action \"jump\""));

  auto& wheel = h.Add<SteeringWheel>("Controls/Wheel/Rim");
  wheel.SetAngle(135);
  // The wheel reports its angle as a share of its full turn of 270 degrees, so 135 is 0.5 and 1000
  // is cut to 270.
  EXPECT_FLOAT_EQ(s.touch.wheel, 0.5f);
  wheel.SetAngle(1000);
  EXPECT_FLOAT_EQ(s.touch.wheel, 1.0f) << "the wheel stops at its full turn";
  wheel.Release();
  h.Seconds(0.6);  // 270 degrees back at 540 a second
  EXPECT_EQ(s.touch.wheel, 0.0f);
}

TEST(VehicleInput, TheControlsShowTheLayoutOfTheCurrentScheme) {
  Harness h;
  auto& controls = h.Add<MobileControls>("Controls");
  controls.steeringWheel = &h.Make("Controls/Wheel");
  controls.touchButtons = &h.Make("Controls/Buttons");
  controls.tilt = &h.Make("Controls/Tilt");
  VehicleSystem& s = VehicleSystem::Of(h.Rt());
  for (ControlScheme scheme : {ControlScheme::SteeringWheel, ControlScheme::TouchButtons, ControlScheme::Tilt}) {
    s.controlScheme = scheme;
    h.Frame();
    EXPECT_EQ(controls.steeringWheel->ActiveSelf(), scheme == ControlScheme::SteeringWheel);
    EXPECT_EQ(controls.touchButtons->ActiveSelf(), scheme == ControlScheme::TouchButtons);
    EXPECT_EQ(controls.tilt->ActiveSelf(), scheme == ControlScheme::Tilt);
  }
  s.controlScheme = ControlScheme::TouchButtons;
  h.Frame();
  // The scheme does not change here, so the controls have to compare the layouts with it each
  // frame; acting only on a change of scheme would leave a wheel on screen that steers nothing.
  controls.touchButtons->SetActive(false);  // a level's layout choice hides the arrows
  controls.steeringWheel->SetActive(true);
  h.Frame();
  EXPECT_TRUE(controls.touchButtons->ActiveSelf()) << "the scheme's own layout comes back: the wheel would not steer";
  EXPECT_FALSE(controls.steeringWheel->ActiveSelf());
  controls.SetTilt(-50);
  EXPECT_FLOAT_EQ(s.tilt, -0.5f);
}

TEST_F(Vehicle, EngineSoundIsUpdatedOnlyWhileTheEngineHasBeenStarted) {
  auto& clip = h.Rt().GetAssets().Add<engine::SoundClip>("engine");
  clip.length = 2;
  auto& sound = h.Add<engine::SoundPlayer>("Bus/Engine");
  sound.clip = &clip;
  sound.volume = 0.9f;
  car->engineSound = &sound;
  // ConnectVehicle ties the controller to the shared enginestart flag. The reference taken next is
  // to that flag itself, so the assignments below act on the game's own state.
  game::ConnectVehicle(h.Rt());
  bool& started = game::Shared(h.Rt()).ControlButton.enginestart;

  started = false;
  Throttle(true);
  h.Seconds(1);
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_FLOAT_EQ(sound.volume, 0.9f) << "not touched while the engine is off";

  started = true;
  h.Frame();
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_TRUE(sound.loop);
  EXPECT_GE(sound.volume, car->idleVolume);
  EXPECT_LE(sound.volume, car->fullVolume);
  const float driving = sound.volume;
  Throttle(false);
  body->isKinematic = true;
  h.Frames(3);
  EXPECT_LT(sound.volume, driving) << "idling is quieter than pulling";

  started = false;
  // Clearing the flag is not expected to silence the sound. The test stops it by hand and checks
  // only that the controller does not start it again.
  sound.Stop();
  h.Frames(3);
  EXPECT_FALSE(sound.IsPlaying()) << "switched off again, nothing restarts it";
}

// A hard hit on something solid is felt: the bump sound plays, louder the harder, and the
// follow camera jolts for a moment; a touch at walking pace, or shoving a light thing aside, is not.
TEST_F(Vehicle, AHardHitPlaysTheBumpAndShakesTheCamera) {
  auto& clip = h.Rt().GetAssets().Add<engine::SoundClip>("bump");
  clip.length = 0.9f;
  auto& bump = h.Add<engine::SoundPlayer>("Bus/Bump");
  bump.clip = &clip;
  car->bumpSound = &bump;
  car->bumpVolume = 0.8f;
  auto& camera = h.Add<FollowCamera>("Camera");
  camera.target = bus;
  auto& wall = h.Make("Wall");
  wall.GetTransform().SetPosition({0, 0, 30});
  wall.Add<engine::BoxVolume>().size = {20, 6, 1};

  struct Case {
    const char* what;
    float speedKmh;
    bool hard;
  };
  for (const Case& c : {Case{"walking pace", 6, false}, Case{"town speed", 30, true}, Case{"flat out", 60, true}}) {
    SCOPED_TRACE(c.what);
    // The wall's near face is at 29.5 and the nose is 5.5 ahead, so the bus starts at 22.5 and
    // must stop at 24. Even 6 km/h, about 1.7 m/s, covers the 1.5 m in under a second.
    bus->GetTransform().SetPosition({0, 0, 30 - 0.5f - 5.5f - 1.5f});  // 1.5 m short of the wall
    body->velocity = {0, 0, c.speedKmh / 3.6f};
    bump.Stop();
    const int hits = car->HardHits();
    bool played = false;
    for (int i = 0; i < 90; ++i) {  // coasting into it
      h.Frame();
      // Noted in each frame because the 0.9 s clip can be over before the loop ends.
      played = played || bump.IsPlaying();
    }
    EXPECT_NEAR(Position().z, 30 - 0.5f - 5.5f, 0.05f) << "stopped at the wall";
    // The count runs on across cases, so it is compared with the value before. Exactly one more
    // means that a bus left pressed against the wall is not counted again frame by frame.
    EXPECT_EQ(car->HardHits(), hits + (c.hard ? 1 : 0));
    EXPECT_EQ(played, c.hard);
    if (c.hard) {
      EXPECT_NEAR(car->LastImpact(), c.speedKmh / 3.6f, 1.0f);
      EXPECT_GT(bump.volume, 0.25f);
      EXPECT_LE(bump.volume, 0.8f);
    }
  }
  EXPECT_FLOAT_EQ(bump.volume, 0.8f) << "the hardest hit plays at the full bump volume";

  // The jolt: a frame after a hit the camera stands off its place, and settles once it is over.
  bus->GetTransform().SetPosition({0, 0, 20});
  body->velocity = {0, 0, 30 / 3.6f};
  float jolt = 0;
  for (int i = 0; i < 90; ++i) {
    h.Frame();
    jolt = std::max(jolt, engine::Length(camera.ShakeOffset()));
  }
  EXPECT_GT(jolt, 0.05f);
  EXPECT_LE(jolt, camera.shake + 1e-4f);
  // One more full shake length covers a hit as late as the last frame of the loop.
  h.Seconds(FollowCamera::kShakeSeconds);
  EXPECT_EQ(camera.ShakeOffset(), Vec3{}) << "over";

  // A light body shoved along takes almost no speed off: no bump.
  auto& cone = h.Make("Cone");
  cone.GetTransform().SetPosition({5, 0, 14});
  // 8 against the bus's 12000, so the speed the bus gives up is tiny. In 1.5 s at 8.3 m/s it moves
  // about 12.5 m, which leaves its nose near 18, well short of the wall at 29.5.
  cone.Add<PhysicsBody>().mass = 8;
  cone.Add<engine::BoxVolume>().size = {0.6f, 1, 0.6f};
  bus->GetTransform().SetPosition({5, 0, 0});
  body->velocity = {0, 0, 30 / 3.6f};
  const int before = car->HardHits();
  h.Seconds(1.5);
  EXPECT_EQ(car->HardHits(), before);
  EXPECT_GT(cone.GetTransform().Position().z, 15) << "shoved ahead";
}

TEST(FollowCameraViews, PublishesItsViewCyclesThroughFourAndWithdrawsWhenGone) {
  Harness h;
  VehicleSystem& s = VehicleSystem::Of(h.Rt());
  SceneObject& bus = h.Make("Bus");
  bus.GetTransform().SetPosition({10, 0, 20});
  auto& camera = h.Add<FollowCamera>("Camera");
  camera.target = &bus;
  EXPECT_EQ(s.CameraView(), 0) << "nothing published before the camera starts";
  h.Frame();
  EXPECT_EQ(s.CameraView(), 1);
  const Vec3 behind = h.Find("Camera").GetTransform().Position();
  EXPECT_NEAR(behind.z, 20 - camera.distance, 1e-3f);
  EXPECT_NEAR(behind.y, camera.height, 1e-3f);

  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    camera.ChangeCamera();
    h.Frame();
    seen.push_back(s.CameraView());
  }
  // ChangeCamera steps up by one and goes from 4 back to 1; 0 is left for no camera.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
  camera.SetView(4);
  h.Frame();
  EXPECT_NEAR(h.Find("Camera").GetTransform().Position().y, camera.topHeight, 1e-3f);
  // A view outside 1 to 4 is logged and dropped, and the current view stays.
  camera.SetView(5);
  EXPECT_EQ(s.CameraView(), 4);
  EXPECT_TRUE(h.Log().Contains("no view 5"));

  h.Find("Camera").SetActive(false);
  EXPECT_EQ(s.CameraView(), 4) << "a switched-off camera keeps its number";
  h.Find("Camera").Destroy();
  h.Frame();
  EXPECT_EQ(s.CameraView(), 0);
}

TEST_F(Vehicle, AutopilotDrivesThroughItsPointsAndHoldsAtTheLast) {
  car->StartAutopilot({{0, 0, 40}, {25, 0, 90}}, 36);
  float nearFirst = 1e9f;
  int frames = 0;
  while (!car->AutopilotArrived() && frames < 60 * 60) {
    h.Frame();
    ++frames;
    // The closest approach is recorded since arriving at the last point alone would not show that
    // the first was driven through.
    nearFirst = std::min(nearFirst, engine::Distance(Position(), {0, 0, 40}));
    EXPECT_LT(car->Speed(), 36 + 3.0f);
  }
  ASSERT_TRUE(car->AutopilotArrived()) << "never reached the last point";
  EXPECT_LT(nearFirst, car->arriveRadius + 0.5f);
  EXPECT_LT(engine::Distance(Position(), {25, 0, 90}), car->arriveRadius + 0.5f);
  h.Seconds(4);
  EXPECT_NEAR(car->Speed(), 0.0f, 1.0f) << "held at the last point";
  // After arriving the autopilot stays in charge and holds the bus, so it is stopped before the
  // player's throttle is tried.
  car->StopAutopilot();
  Throttle(true);
  h.Seconds(2);
  EXPECT_GT(car->Speed(), 10.0f) << "the player drives again";
}

TEST_F(Vehicle, AutopilotOperationsTakePointsAsTextAndRefuseBrokenText) {
  car->AutopilotSpeed(20);
  // Semicolons part the points, and blanks or commas part the three numbers. 60 m at 20 km/h,
  // about 5.6 m/s, takes some 11 s of the 20 allowed.
  car->DriveThrough("0 0 30; 0,0,60");
  EXPECT_TRUE(car->AutopilotActive());
  h.Seconds(20);
  EXPECT_TRUE(car->AutopilotArrived());
  car->StopAutopilot();
  // A text is taken whole or not at all: in the last one the first point is good, yet the nan in
  // the second refuses both. Each refusal logs its own message, hence the count of 5.
  for (const char* broken : {"", "1 2", "1 2 3 4", "a b c", "1 2 3; nan 0 0"}) {
    car->DriveThrough(broken);
    EXPECT_FALSE(car->AutopilotActive()) << broken;
  }
  EXPECT_EQ(h.Log().Count("DriveThrough needs points"), 5u);
}

TEST(VehicleWithoutBody, IsReportedOnceAndDrivesNothing) {
  Harness h;
  h.Add<VehicleController>("Bus");
  VehicleSystem::Of(h.Rt()).touch.throttle = 1;
  h.Seconds(1);
  // A second of frames gives a single message, and without a body the controller does not move the
  // transform itself.
  EXPECT_EQ(h.Log().Count("has no PhysicsBody"), 1u);
  EXPECT_EQ(h.Find("Bus").GetTransform().Position(), Vec3{});
}

}  // namespace
}  // namespace packages
