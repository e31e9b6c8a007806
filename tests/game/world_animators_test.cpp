/*
 * Runs small scene behaviours in a simulated game and checks the rotations, active flags, colours,
 * drag values and log lines they leave behind. A test builds its objects in a Harness, sets the
 * public fields, then steps frames or seconds and reads the result back from the scene. Setting
 * the time scale separates what runs on scaled time from what runs on every frame. The pointer
 * tests share a small fixture that feeds touches to the UI system between frames, so a move is
 * seen only by the frame stepped after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/world/Billboard.h"
#include "game/world/Lights.h"
#include "game/world/LockRotation.h"
#include "game/world/MovingArrows.h"
#include "game/world/Rotation.h"
#include "game/world/bg.h"
#include "game/world/brake.h"
#include "game/world/buttonAlpha.h"
#include "game/world/camerarotator.h"
#include "game/world/rotObject.h"
#include "game/world/wheelrotator.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;
using testing_support::Harness;

constexpr float kDegreesPerFrame = 15;  // a speed that makes the order of two turns visible

// Works for any behaviour with x, y, z and speed fields. Each case gets its own Harness, so the
// prop starts unrotated and one frame's turn is the whole pose.
template <class Spinner>
void ExpectSpinsInAxisOrder() {
  struct Case {
    bool x, y, z;
  };
  // The last case sets no axis and expects the identity, so the speed alone must turn nothing.
  for (const Case& c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                        Case{true, false, true}, Case{true, true, true}, Case{false, false, false}}) {
    Harness h;
    Spinner& s = h.Add<Spinner>("Prop");
    s.x = c.x;
    s.y = c.y;
    s.z = c.z;
    // Speed is in degrees per second, so dividing by the frame length makes one frame turn 15
    // degrees; at 60 frames a second that is 900.
    s.speed = kDegreesPerFrame / Harness::kFrame;
    h.Frame();
    const float a = kDegreesPerFrame;
    Quat expected;
    // Multiplying on the right applies each turn about the axes as already turned, which is what
    // makes the order x, y, z matter.
    if (c.x) expected = expected * Quat::Euler(a, 0, 0);
    if (c.y) expected = expected * Quat::Euler(0, a, 0);
    if (c.z) expected = expected * Quat::Euler(0, 0, a);
    SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
    EXPECT_LT(engine::Angle(s.GetTransform().LocalRotation(), expected), 0.01f);
    // A turn about a single axis has no order to check. With x and z both at 15 degrees, the two
    // orders end about 3.9 degrees apart, well over the 1 degree limit.
    if (c.x && c.z) {
      // The other order would give a visibly different pose.
      const Quat zFirst = Quat::Euler(0, 0, a) * Quat::Euler(a, 0, 0);
      EXPECT_GT(engine::Angle(s.GetTransform().LocalRotation(), zFirst), 1.0f);
    }
  }
}

TEST(WorldAnimators, RotationTurnsAboutEachSetLocalAxisXThenYThenZ) { ExpectSpinsInAxisOrder<Rotation>(); }
TEST(WorldAnimators, WheelRotatorTurnsLikeRotation) { ExpectSpinsInAxisOrder<wheelrotator>(); }

TEST(WorldAnimators, SpinnersFollowScaledTime) {
  Harness h;
  camerarotator& c = h.Add<camerarotator>("Cam");
  // Starting at 10 shows that the turn adds to the pose already there: 10 + 30 degrees a second
  // for 1 s = 40.
  c.GetTransform().SetLocalEulerAngles({0, 10, 0});
  c.speed = 30;
  h.Seconds(1);
  EXPECT_NEAR(c.GetTransform().LocalEulerAngles().y, 40, 0.05f);
  h.Time().timeScale = 0;
  h.Seconds(1);
  EXPECT_NEAR(c.GetTransform().LocalEulerAngles().y, 40, 0.05f) << "paused, nothing turns";
}

TEST(WorldAnimators, BillboardFacesAwayFromTheCameraOnTheGround) {
  Harness h;
  engine::SceneObject& cam = h.Make("Cam");
  cam.SetTag("MainCamera");
  cam.Add<engine::Camera>();
  cam.GetTransform().SetPosition({0, 10, 0});
  cam.GetTransform().SetEulerAngles({30, 50, 0});
  Billboard& b = h.Add<Billboard>("Sign");
  // The camera stands above the origin, so the flattened direction from it to the sign is just the
  // sign's own x and z. The position at height 3 shows that height is dropped: {5, 3, 0} gives {1,
  // 0, 0}.
  for (Vec3 position : {Vec3{0, 0, 5}, Vec3{5, 3, 0}, Vec3{-4, 0, -4}, Vec3{0, 0, -5}}) {
    b.GetTransform().SetPosition(position);
    h.Frame();
    SCOPED_TRACE(testing::Message() << position.x << "," << position.z);
    const Vec3 forward = b.GetTransform().Forward();
    const Vec3 away = engine::Normalized(Vec3{position.x, 0, position.z});
    EXPECT_TRUE(engine::Near(forward, away, 1e-3f));
    // The up hint is the camera's rotation applied to (0, 0, 0): zero. Our look rotation then
    // measures from the world forward axis, so a sign off that axis is rolled onto its side
    // (its right axis points up); on the axis it stands upright.
    EXPECT_EQ(b.GetTransform().Rotation(), Quat::LookRotation(Vec3{position.x, 0, position.z}, Vec3{}).Normalized());
  }
  b.GetTransform().SetPosition({5, 0, 0});
  h.Frame();
  EXPECT_TRUE(engine::Near(b.GetTransform().Right(), Vec3{0, 1, 0}, 1e-3f));
  b.GetTransform().SetPosition({0, 0, 5});
  h.Frame();
  EXPECT_TRUE(engine::Near(b.GetTransform().Up(), Vec3{0, 1, 0}, 1e-3f));
  // The sign stands still and the camera moves round it: it turns with the camera, and keeps
  // its turn while neither moves.
  cam.GetTransform().SetPosition({5, 10, 10});
  h.Frame();
  // From the camera at {5, 10, 10} to the sign at {0, 0, 5} is {-5, -10, -5}; without its height
  // that is {-5, 0, -5}.
  EXPECT_TRUE(engine::Near(b.GetTransform().Forward(), engine::Normalized(Vec3{-5, 0, -5}), 1e-3f));
  const Quat turned = b.GetTransform().Rotation();
  h.Frames(3);
  EXPECT_EQ(b.GetTransform().Rotation(), turned);
}

TEST(WorldAnimators, BillboardWithoutACameraKeepsItsRotation) {
  Harness h;
  Billboard& b = h.Add<Billboard>("Sign");
  b.GetTransform().SetEulerAngles({0, 33, 0});
  h.Frames(3);
  EXPECT_NEAR(b.GetTransform().EulerAngles().y, 33, 0.01f);
  EXPECT_TRUE(h.Log().Contains("no main camera"));
}

TEST(WorldAnimators, LightsBlinkOffAndOnEveryFifthOfASecond) {
  Harness h;
  engine::SceneObject& bulb = h.Make("Bulb");
  engine::SceneObject& sign = h.Make("Sign");
  // The object is off while the component is added, so the light is already set when switching the
  // object on enables it.
  sign.SetActive(false);
  sign.Add<Lights>().light = &bulb;
  sign.SetActive(true);
  std::vector<bool> states;  // every 0.1 s
  for (int i = 0; i < 12; ++i) {
    h.Seconds(0.1);
    states.push_back(bulb.ActiveSelf());
  }
  // The bulb changes at 0.2, 0.4, 0.6 s and so on, and a sample taken on a change already sees the
  // new state: on at 0.1, off at 0.2 and 0.3, on at 0.4.
  EXPECT_EQ(states, (std::vector<bool>{true, false, false, true, true, false, false, true, true, false, false, true}));

  // Disabled in the middle of a blink, the light stays as it is; enabled again, 0.2 s first.
  h.Seconds(0.25);
  // The samples ended at 1.2 s with the bulb just on; at 1.45 s it has been off since 1.4.
  ASSERT_FALSE(bulb.ActiveSelf());
  sign.SetActive(false);
  h.Seconds(1);
  EXPECT_FALSE(bulb.ActiveSelf());
  // Lit by hand, because the blink left it off. The wait starts afresh on enabling: still on after
  // 0.15 s, off after 0.25 s.
  bulb.SetActive(true);
  sign.SetActive(true);
  h.Seconds(0.15);
  EXPECT_TRUE(bulb.ActiveSelf());
  h.Seconds(0.1);
  EXPECT_FALSE(bulb.ActiveSelf());
}

TEST(WorldAnimators, MovingArrowsChaseOneTwoThree) {
  Harness h;
  MovingArrows& m = h.Add<MovingArrows>("Arrows");
  m.one = &h.Make("A1");
  m.two = &h.Make("A2");
  m.three = &h.Make("A3");
  m.speed = 0.5f;
  // One digit for each arrow in the order one, two, three, so "010" means that only the second is
  // lit.
  auto lit = [&] {
    std::string s;
    for (auto* a : {m.one, m.two, m.three}) s += a->ActiveSelf() ? '1' : '0';
    return s;
  };
  h.Frame();
  EXPECT_EQ(lit(), "100");
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    h.Seconds(0.5);
    seen.push_back(lit());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"010", "001", "100", "010", "001", "100"}));
  // After two full rounds a single "load" sequence is running, so the chase loops without piling
  // up further ones.
  EXPECT_EQ(m.RunningSequences("load"), 1);
}

TEST(WorldAnimators, ButtonAlphaFollowsTheVolumeSlider) {
  Harness h;
  engine::Slider& volume = h.Add<engine::Slider>("Canvas/Volume");
  buttonAlpha& fade = h.Add<buttonAlpha>("Canvas/Fade");
  fade.volume = &volume;
  engine::SceneObject& b1 = h.Make("Canvas/B1");
  engine::SceneObject& b2 = h.Make("Canvas/B2");
  b1.Add<engine::Image>();
  b2.Add<engine::Image>();
  // The null entry and the object without an Image must both be passed over; b2 comes after the
  // null, so its colour shows that the loop goes on.
  fade.buttons = {&b1, nullptr, &b2, &h.Make("Canvas/NoImage")};
  // Set without a notification, so the fade has to read the slider itself to learn the value.
  volume.SetValueWithoutNotify(0.3f);
  h.Frame();
  EXPECT_EQ(fade.Alpha(), 0.3f);
  EXPECT_EQ(b1.Get<engine::Image>()->color, (engine::Color{0.4f, 0.4f, 0.4f, 0.3f}));
  EXPECT_EQ(b2.Get<engine::Image>()->color, (engine::Color{0.4f, 0.4f, 0.4f, 0.3f}));
  h.Time().timeScale = 0;
  volume.SetValueWithoutNotify(1);
  h.Frame();
  EXPECT_EQ(b2.Get<engine::Image>()->color.a, 1.0f) << "every frame, paused or not";
}

TEST(WorldAnimators, BgShowsTheFirstWhenEnabledAndHidesAllWhenDisabled) {
  Harness h;
  engine::SceneObject& holder = h.Make("Menu");
  // Kept off until the list is full, so that enabling finds all four backgrounds.
  holder.SetActive(false);
  bg& b = holder.Add<bg>();
  for (int i = 0; i < 4; ++i) {
    b.Bg.push_back(&h.Make("Bg" + std::to_string(i)));
    // Only the third starts on. It tells showing the first apart from hiding the others, which
    // enabling must not do.
    b.Bg.back()->SetActive(i == 2);
  }
  holder.SetActive(true);
  EXPECT_TRUE(b.Bg[0]->ActiveSelf());
  EXPECT_TRUE(b.Bg[2]->ActiveSelf()) << "enabling only shows the first";
  holder.SetActive(false);
  for (auto* o : b.Bg) EXPECT_FALSE(o->ActiveSelf());
}

TEST(WorldAnimators, LockRotationKeepsTheWorldOrientationAtTheEndOfTheFrame) {
  Harness h;
  engine::SceneObject& parent = h.Make("Bus");
  parent.GetTransform().SetEulerAngles({0, 20, 0});
  engine::SceneObject& marker = h.Make("Bus/Marker");
  marker.GetTransform().SetEulerAngles({0, 45, 0});
  // Added once the marker stands at 45 degrees, the orientation it is expected to keep. The bus
  // turns 90 degrees in the second and would otherwise carry the marker to 135.
  LockRotation& lock = marker.Add<LockRotation>();
  Rotation& spin = parent.Add<Rotation>();
  spin.y = true;
  spin.speed = 90;
  h.Seconds(1);
  EXPECT_NEAR(parent.GetTransform().EulerAngles().y, 110, 0.1f);
  EXPECT_LT(engine::Angle(marker.GetTransform().Rotation(), lock.Locked()), 0.01f);
  EXPECT_NEAR(marker.GetTransform().EulerAngles().y, 45, 0.01f);
}

TEST(WorldAnimators, BrakeButtonHoldsAndReleasesTheBus) {
  Harness h;
  engine::PhysicsBody& body = h.Add<engine::PhysicsBody>("Bus");
  body.drag = 0.05f;
  brake& b = h.Add<brake>("Canvas/Brake");
  b.Car = &body.Object();
  // Finds the component by object path and type name and the method by its name, so renaming any
  // of them breaks the call.
  h.Call("Canvas/Brake", "brake", "BrakeStart");
  EXPECT_EQ(body.drag, 1.0f);
  h.Call("Canvas/Brake", "brake", "BrakeEnd");
  // The release sets a fixed 0.01 and does not bring back the 0.05 the body began with.
  EXPECT_EQ(body.drag, 0.01f);
  b.Car = &h.Make("NoBody");
  b.BrakeStart();
  EXPECT_TRUE(h.Log().Contains("no car with a physics body"));
}

// A display object on an 800 by 600 screen with its own run. The member order matters: ui is bound
// through h, so h must be declared first.
struct Drag {
  Drag() {
    ui.SetScreenSize(800, 600);
    spin = &h.Add<rotObject>("Display");
  }
  // Callers that compare sizes or signs pass this through WrapAngle, so that 358 degrees counts as
  // -2.
  float Yaw() { return spin->GetTransform().LocalEulerAngles().y; }
  Harness h;
  engine::UiSystem& ui = engine::UiSystem::Of(h.Rt());
  rotObject* spin = nullptr;
};

TEST(WorldAnimators, RotObjectTurnsOnlyForADragInTheUpperHalf) {
  // Pointer heights grow upwards on a screen 600 high: 450 is in the upper half, 150 in the lower
  // and 300 on the dividing line.
  for (float height : {450.0f, 150.0f, 300.0f}) {
    Drag d;
    d.ui.PointerDown(0, {400, height});
    d.h.Frame();
    EXPECT_EQ(d.spin->DifX(), 0.0f) << "the press itself only resets the difference";
    for (int i = 1; i <= 5; ++i) {
      d.ui.PointerMove(0, {400.0f + 20.0f * static_cast<float>(i), height});
      d.h.Frame();
    }
    SCOPED_TRACE(height);
    if (height > 300) {
      EXPECT_GT(std::abs(engine::WrapAngle(d.Yaw())), 1.0f);
    } else {
      EXPECT_EQ(d.Yaw(), 0.0f) << "the lower half (and the exact middle) never turns";
    }
    d.ui.PointerUp(0, {500, height});
    d.h.Frame();
    // Read one frame after the release, so the frame that handles the release is not part of the
    // comparison.
    const float after = d.Yaw();
    d.h.Frames(3);
    EXPECT_EQ(d.Yaw(), after) << "released, nothing turns";
  }
}

// The middle is the integer half of the height: on an odd height a touch just above it turns
// although it lies below the fractional middle.
TEST(WorldAnimators, RotObjectSplitsTheScreenAtTheIntegerHalf) {
  struct Case {
    int height;
    float y;
    bool turns;
  };
  // 601 / 2 is 300 in integers, so 300.25 turns although the true middle is 300.5. Likewise 3 / 2
  // is 1: a touch at 1.5 turns and one at 1.0 does not.
  for (const Case& c : {Case{601, 300.5f, true}, Case{601, 300.25f, true}, Case{601, 300.0f, false},
                        Case{601, 301.0f, true}, Case{600, 300.5f, true}, Case{600, 300.0f, false},
                        Case{600, 299.5f, false}, Case{3, 1.5f, true}, Case{3, 1.0f, false}}) {
    SCOPED_TRACE(testing::Message() << c.height << " high, touch at " << c.y);
    Drag d;
    d.ui.SetScreenSize(800, c.height);
    d.ui.PointerDown(0, {400, c.y});
    d.h.Frame();
    d.ui.PointerMove(0, {420, c.y});
    d.h.Frame();
    // The single 20 px move turns the object by 2 degrees, so a limit of 1 clearly separates
    // turning from standing still.
    EXPECT_EQ(std::abs(engine::WrapAngle(d.Yaw())) > 1.0f, c.turns);
  }
}

// One step of the drag by hand: last 0, a move of mx = +2 (20 px) and my = 0.
TEST(WorldAnimators, RotObjectFollowsItsFourComparisonsInOrder) {
  Drag d;
  d.ui.PointerDown(0, {400, 500});
  d.h.Frame();
  d.ui.PointerMove(0, {420, 500});
  d.h.Frame();
  // f_lastX (0) < mx (2): -2; then f_lastX (0) > my? no; < my? no (my is 0).
  EXPECT_FLOAT_EQ(d.spin->DifX(), 2.0f);
  EXPECT_NEAR(engine::WrapAngle(d.Yaw()), -2.0f, 1e-3f);
  EXPECT_EQ(d.spin->Direction(), 1);
  EXPECT_FLOAT_EQ(d.spin->LastX(), -2.0f);
  // Next frame no movement: mx = my = 0, last -2: dif 2; -2 < 0 twice: -2 each.
  d.h.Frame();
  // DifX is the absolute change, |-2 - 0| = 2, and both comparisons that hold subtract it: -2 - 2
  // - 2 = -6. The last value then becomes 0.
  EXPECT_NEAR(engine::WrapAngle(d.Yaw()), -6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(d.spin->LastX(), 0.0f);
}

}  // namespace
}  // namespace game
