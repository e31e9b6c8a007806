// Animation controllers: pause and resume in place, parameters and transitions, clip ends
// and their events, walking along the facing, activation keys, and the content form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimatorJson.h"
#include "tests/support/Harness.h"

using engine::AnimationController;
using engine::AnimatorDefinition;
using engine::Vec3;
using testing_support::Harness;

namespace {

// The target of animation events.
class AnimProbe : public engine::Behaviour {
public:
  // The part before the colon in a clip event such as "AnimProbe:Hit".
  static constexpr std::string_view kTypeName = "AnimProbe";
  // The operation names are the part after the colon in a clip event. One takes an int, one a
  // string and one nothing, so the parser's argument checks can be tried as well.
  static void Describe(engine::TypeBuilder<AnimProbe>& t) {
    t.Op("Hit", &AnimProbe::Hit).Op("Note", &AnimProbe::Note).Op("Ping", &AnimProbe::Ping);
  }
  void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
  void Note(const std::string& s) { calls.push_back("Note " + s); }
  void Ping() { calls.push_back("Ping"); }
  // Calls in the order they arrive, so tests can check order and repeats as well as presence.
  std::vector<std::string> calls;
};

class AnimTest : public ::testing::Test {
protected:
  // The probe must be registered before any Define, because the parser refuses an event whose
  // behaviour type it does not know.
  AnimTest() { engine::Types().Add<AnimProbe>(); }

  // Each definition gets its own asset name (def1, def2, ...), so a test can hold two at once. A
  // parse error is an EXPECT, since ASSERT cannot be used in a function that returns a value.
  AnimatorDefinition& Define(const char* text) {
    auto& def = h.Rt().GetAssets().Add<AnimatorDefinition>("def" + std::to_string(++count_));
    const std::string error = engine::ParseAnimator(nlohmann::json::parse(text), def);
    EXPECT_EQ(error, "");
    return def;
  }
  // The controller keeps a pointer to the definition, so the definition has to stay alive as long
  // as the controller uses it; here the asset store holds it.
  AnimationController& Animate(const char* path, AnimatorDefinition& def) {
    auto& c = h.Add<AnimationController>(path);
    c.controller = &def;
    return c;
  }
  Vec3 Pos(const char* path) { return h.Find(path).GetTransform().LocalPosition(); }

  Harness h;
  int count_ = 0;
};

// Slides +10 in x over one second.
constexpr const char* kSlide = R"({
  "states": [{"name": "Slide", "clip": {"length": 1, "tracks": [
    {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]}}]
})";

TEST_F(AnimTest, DisablingPausesInPlaceAndEnablingResumes) {
  auto& c = Animate("Train", Define(kSlide));
  // At 10 units a second, x is ten times the state time: 0.5 s gives 5.
  h.Seconds(0.5);
  EXPECT_NEAR(Pos("Train").x, 5, 1e-3);

  c.SetEnabled(false);  // the train halts at the end of its path for a while
  h.Seconds(1);
  EXPECT_NEAR(Pos("Train").x, 5, 1e-3);
  EXPECT_NEAR(c.StateTime(), 0.5, 1e-3);

  c.SetEnabled(true);
  // The second spent disabled is not made up: 0.5 + 0.25 = 0.75 s, so x is 7.5 rather than 10.
  h.Seconds(0.25);
  EXPECT_NEAR(Pos("Train").x, 7.5, 1e-3);

  // Deactivating the object pauses the same way.
  h.Find("Train").SetActive(false);
  h.Seconds(1);
  h.Find("Train").SetActive(true);
  // 0.75 + 0.3 = 1.05 s runs past the clip's length of 1, so the position stays on the last key
  // and the normalized time stops at 1.
  h.Seconds(0.3);
  EXPECT_NEAR(Pos("Train").x, 10, 1e-3);
  EXPECT_TRUE(c.ClipEnded());
  EXPECT_FLOAT_EQ(c.NormalizedTime(), 1);
}

TEST_F(AnimTest, ControllerDisabledInTheSceneDataPlaysFromTheStartWhenEnabled) {
  auto& def = Define(kSlide);
  auto& c = Animate("Door", def);
  // Disabled before its first frame, so the clip has not begun; the two seconds count for nothing
  // and the object is not even moved to the first key.
  c.SetEnabled(false);
  h.Seconds(2);
  EXPECT_EQ(Pos("Door").x, 0);
  c.SetEnabled(true);
  h.Seconds(0.5);
  EXPECT_NEAR(Pos("Door").x, 5, 1e-3);
}

TEST_F(AnimTest, AdvancesWithScaledTime) {
  auto& c = Animate("Barrier", Define(kSlide));
  h.Time().timeScale = 0.01f;  // the career pause: the world crawls
  // One real second at a scale of 0.01 adds 0.01 s of state time.
  h.Seconds(1);
  EXPECT_NEAR(c.StateTime(), 0.01, 1e-4);
  h.Time().timeScale = 0;
  // At a scale of 0 frames still run but add nothing, so the state time stays where it was.
  h.Seconds(1);
  EXPECT_NEAR(c.StateTime(), 0.01, 1e-4);
}

// A barrier: "opengate" lifts it, "closegate" lowers it; an any-state transition to Down.
constexpr const char* kBarrier = R"({
  "parameters": {"opengate": false, "closegate": false, "reset": false},
  "defaultState": "Down",
  "states": [
    {"name": "Down", "clip": {"length": 1, "tracks": [
      {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
    {"name": "Up", "clip": {"length": 1, "tracks": [
      {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}]}}
  ],
  "transitions": [
    {"from": "Down", "to": "Up", "when": {"opengate": true, "closegate": false}},
    {"from": "Up", "to": "Down", "when": {"closegate": true}},
    {"from": "any", "to": "Down", "when": {"reset": true}}
  ]
})";

TEST_F(AnimTest, BoolParametersDriveTransitions) {
  auto& c = Animate("Gate/Bar", Define(kBarrier));
  h.Frames(3);
  EXPECT_EQ(c.CurrentState(), "Down");

  c.SetBool("opengate", true);
  c.SetBool("closegate", true);  // both conditions must hold
  h.Frames(3);
  EXPECT_EQ(c.CurrentState(), "Down");

  // Calls the operation by its type and name, as data would, instead of through the C++ method.
  h.Call("Gate/Bar", "AnimationController", "SetBoolFalse", std::string("closegate"));
  EXPECT_FALSE(c.GetBool("closegate"));
  h.Frame();
  EXPECT_EQ(c.CurrentState(), "Up");
  h.Seconds(0.5);
  // The frame that took the transition already played one frame of Up, so after another 0.5 s the
  // bar is at 90 * (0.5 + one frame) degrees.
  EXPECT_NEAR(h.Find("Gate/Bar").GetTransform().LocalEulerAngles().z, 90 * (0.5 + Harness::kFrame), 0.1);

  // An any-state transition does not restart the state it leads to.
  c.SetBool("opengate", false);
  // "reset" stays true from here on, so the any-state condition holds in every later frame,
  // including those already in Down.
  c.SetBool("reset", true);
  h.Frame();
  EXPECT_EQ(c.CurrentState(), "Down");
  const float t = c.StateTime();
  h.Frames(5);
  // Growing state time shows that Down plays on; a restart in each frame would hold it at the same
  // value.
  EXPECT_GT(c.StateTime(), t);

  // Play changes the state within the call, with no frame needed, and starts it at time 0.
  c.Play("Up");
  EXPECT_EQ(c.CurrentState(), "Up");
  EXPECT_FLOAT_EQ(c.StateTime(), 0);
}

TEST_F(AnimTest, UnknownNamesLogOneLineEach) {
  auto& c = Animate("Officer", Define(kBarrier));
  // The message is logged for the first call only, and the unknown parameter is not created, so
  // reading it gives false.
  for (int i = 0; i < 10; ++i) c.SetBool("salute", true);  // set every frame by its caller
  EXPECT_FALSE(c.GetBool("salute"));
  c.Play("Nowhere");
  c.Play("Nowhere");
  EXPECT_EQ(h.Log().Count("no parameter \"salute\""), 1u);
  EXPECT_EQ(h.Log().Count("no state \"Nowhere\""), 1u);
  // A Play with an unknown name leaves the current state as it was.
  EXPECT_EQ(c.CurrentState(), "Down");

  // Without a definition, the SetBool call and the three frames together log a single line.
  auto& bare = h.Add<AnimationController>("Bare");
  bare.SetBool("x", true);
  h.Frames(3);
  EXPECT_EQ(h.Log().Count("has no animator definition"), 1u);
}

TEST_F(AnimTest, OnceClipEndsFiresItsEventsAndLeavesOnClipEnd) {
  // There is no "defaultState", so the first one listed, Open, is where it starts. Its event at
  // time 0 must fire although no time has passed before it.
  auto& def = Define(R"({
    "states": [
      {"name": "Open", "clip": {"length": 1, "events": [
        {"time": 0, "call": "AnimProbe:Note", "arg": "start"},
        {"time": 0.5, "call": "AnimProbe:Hit", "arg": 1},
        {"atEnd": true, "call": "AnimProbe:Ping"}]}},
      {"name": "Idle", "clip": {"length": 0.5, "loop": true, "events": [{"atEnd": true, "call": "AnimProbe:Hit", "arg": 9}]}}
    ],
    "transitions": [{"from": "Open", "to": "Idle", "onClipEnd": true}]
  })");
  auto& probe = h.Add<AnimProbe>("Booth");
  auto& c = Animate("Booth", def);
  h.Seconds(0.4);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Note start"}));
  h.Seconds(0.2);
  EXPECT_EQ(probe.calls.back(), "Hit 1");
  // 0.4 + 0.2 + 0.4 adds up to the clip's length of 1, where rounding in the frame steps could
  // fall on either side; one more frame makes sure the end is reached.
  h.Seconds(0.4);  // exactly at the end
  h.Frame();
  EXPECT_EQ(probe.calls.back(), "Ping");
  // The end event has fired by now, and the onClipEnd transition is given another frame to be
  // taken.
  h.Frame();
  EXPECT_EQ(c.CurrentState(), "Idle");
  // Ping fires once, although several frames ran around the end of the clip.
  EXPECT_EQ(std::count(probe.calls.begin(), probe.calls.end(), "Ping"), 1);

  // A looping clip's end event fires once a cycle.
  probe.calls.clear();
  // Idle is 0.5 s long, so 1.6 s passes its ends at 0.5, 1.0 and 1.5. The frame or so it had
  // already played is too little to reach a fourth at 2.0.
  h.Seconds(1.6);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Hit 9", "Hit 9", "Hit 9"}));
}

TEST_F(AnimTest, AnEventThatChangesTheStateStopsTheRestOfThatFrame) {
  // Both events of A are due at 0.1 and run in the order listed. Play comes first and leaves A, so
  // Hit 1 is dropped, while the event at time 0 of B still fires.
  auto& def = Define(R"({
    "states": [
      {"name": "A", "clip": {"length": 1, "events": [
        {"time": 0.1, "call": "AnimationController:Play", "arg": "B"},
        {"time": 0.1, "call": "AnimProbe:Hit", "arg": 1}]}},
      {"name": "B", "clip": {"length": 1, "events": [{"time": 0, "call": "AnimProbe:Hit", "arg": 2}]}}
    ]
  })");
  auto& probe = h.Add<AnimProbe>("Gate");
  auto& c = Animate("Gate", def);
  h.Seconds(0.2);
  EXPECT_EQ(c.CurrentState(), "B");
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Hit 2"}));
}

TEST_F(AnimTest, RelativeMotionWalksAlongTheCurrentFacing) {
  // Two units forward a second, looping: a walk cycle.
  auto& def = Define(R"({
    "states": [{"name": "Walk", "clip": {"length": 1, "loop": true, "relativeMotion": true, "tracks": [
      {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 2]}]}]}}]
  })");
  engine::Transform& tr = h.Make("Officer").GetTransform();
  tr.SetLocalPosition({5, 0, 5});
  tr.SetLocalEulerAngles({0, 90, 0});
  // The facing is taken from the transform after turning it, so the expected position does not
  // depend on which way a positive yaw turns.
  const Vec3 facing = tr.Forward();
  Animate("Officer", def);
  // 1.5 s at 2 units a second is 3 units. The clip wraps at 1 s, and the jump of its key from 2
  // back to 0 must not pull the officer back.
  h.Seconds(1.5);  // goes on across the loop
  EXPECT_TRUE(engine::Near(tr.LocalPosition(), Vec3{5, 0, 5} + facing * 3, 1e-3f)) << tr.LocalPosition().x;

  // Turned while walking (as the officer is, each frame), he walks the new way.
  const Vec3 from = tr.LocalPosition();
  tr.SetLocalEulerAngles({0, 180, 0});
  const Vec3 turned = tr.Forward();
  // Half a second more is 1 unit, all of it along the new facing; the distance already walked is
  // not turned with him.
  h.Seconds(0.5);
  EXPECT_TRUE(engine::Near(tr.LocalPosition(), from + turned * 1, 1e-3f));
}

TEST_F(AnimTest, ActivationScaleAndRotationKeysOnChildren) {
  // Paths are relative to the controller's object. Active keys switch at their time and hold until
  // the next one, while the scale is interpolated between its keys.
  auto& def = Define(R"({
    "states": [{"name": "Blink", "clip": {"length": 1, "tracks": [
      {"path": "Lamp/Glow", "property": "active",
       "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}, {"time": 0.9, "value": false}]},
      {"path": "Lamp", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}]}]}}]
  })");
  engine::SceneObject& glow = h.Make("Post/Lamp/Glow");
  Animate("Post", def);
  // At 0.25 s the first active key still holds, and the scale is 1 + 2 * 0.25 = 1.5.
  h.Seconds(0.25);
  EXPECT_FALSE(glow.ActiveSelf());
  EXPECT_NEAR(h.Find("Post/Lamp").GetTransform().LocalScale().x, 1.5, 1e-3);
  // The state time is now 0.6 s, between the keys at 0.5 and 0.9, so the glow is on.
  h.Seconds(0.35);
  EXPECT_TRUE(glow.ActiveSelf());
  // 1.1 s is past the end, so each track has been left on its last key: glow off, scale 3.
  h.Seconds(0.5);
  EXPECT_FALSE(glow.ActiveSelf());
  EXPECT_NEAR(h.Find("Post/Lamp").GetTransform().LocalScale().x, 3, 1e-3);

  // After a once-clip ends the animation lets code move the object again.
  glow.SetActive(true);
  h.Frames(3);
  EXPECT_TRUE(glow.ActiveSelf());
}

// A clip that stands at its end does no work each frame; it must still wake for a parameter,
// a state change or another definition, and a parameter change mid-clip still counts.
TEST_F(AnimTest, AFinishedClipWakesForParametersStatesAndDefinitions) {
  auto& def = Define(R"({
    "parameters": {"open": false},
    "states": [
      {"name": "Shut", "clip": {"length": 0.1, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
      {"name": "Open", "clip": {"length": 1, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}]}}
    ],
    "transitions": [
      {"from": "Shut", "to": "Open", "when": {"open": true}},
      {"from": "Open", "to": "Shut", "when": {"open": false}}
    ]
  })");
  engine::Transform& arm = h.Make("Gate/Arm").GetTransform();
  auto& c = Animate("Gate", def);
  auto armZ = [&] { return arm.LocalEulerAngles().z; };
  // Far beyond Shut's length of 0.1 s, so the controller is at rest when the arm is moved by hand.
  h.Seconds(1);
  ASSERT_TRUE(c.ClipEnded());
  arm.SetLocalEulerAngles({0, 0, 30});  // code may move it once the clip has ended
  h.Frames(3);
  EXPECT_NEAR(armZ(), 30, 1e-3);

  // The parameter has to wake the resting controller. Open then starts at 0, and half of its 1 s
  // turn to 90 degrees is 45.
  c.SetBool("open", true);
  h.Seconds(0.5);
  EXPECT_EQ(c.CurrentState(), "Open");
  EXPECT_NEAR(armZ(), 45, 0.1);

  c.SetBool("open", false);  // mid-clip: shuts at once
  // Shut is entered and applied within this one frame, and its single key brings the arm from
  // about 45 straight to 0.
  h.Frame();
  EXPECT_EQ(c.CurrentState(), "Shut");
  EXPECT_NEAR(armZ(), 0, 1e-3);

  c.SetBool("open", true);
  h.Seconds(2);
  ASSERT_TRUE(c.ClipEnded());
  EXPECT_NEAR(armZ(), 90, 1e-3);
  // An explicit Play restarts even the current state, unlike the any-state transition; one frame
  // later the arm is at 90 degrees times the frame's length.
  c.Play("Open");  // the same state from its start
  h.Frame();
  EXPECT_NEAR(armZ(), 90 * Harness::kFrame, 0.1);
  // Runs the clip to its end again, so that the new definition is assigned to a controller at
  // rest.
  h.Seconds(2);

  auto& other = Define(R"({"states": [{"name": "Half", "clip": {"length": 0.1, "tracks": [
    {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 45]}]}]}}]})");
  // A plain assignment with no call to announce it: the controller has to notice by itself, on the
  // next frame, that its definition changed, and begin in the new one's first state.
  c.controller = &other;
  h.Frame();
  EXPECT_EQ(c.CurrentState(), "Half");
  EXPECT_NEAR(armZ(), 45, 1e-3);
}

// The objects a clip moves are looked up once, yet a track always drives whatever child holds
// its path now: renamed, replaced, destroyed or added later.
TEST_F(AnimTest, TracksDriveTheChildThatHoldsTheirPathNow) {
  // The key runs from 0 to 10 in 10 s, so x equals the state time in seconds and shows how long
  // the clip has played. The tolerance of 0.05 allows for a few frames.
  auto& def = Define(R"({"states": [{"name": "Swing", "clip": {"length": 10, "tracks": [
    {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 10, "value": [10, 0, 0]}]}]}}]})");
  engine::SceneObject& first = h.Make("Crane/Arm");
  Animate("Crane", def);
  h.Seconds(1);
  EXPECT_NEAR(first.GetTransform().LocalPosition().x, 1, 0.05);

  // The rename takes the path away from the first object, so the Make below creates a second child
  // rather than finding this one.
  first.SetName("OldArm");
  engine::SceneObject& second = h.Make("Crane/Arm");
  h.Seconds(1);
  // The old object stays where it was left, near 1, while the new one picks up at the clip's
  // current time of 2 s and not from the start.
  EXPECT_NEAR(first.GetTransform().LocalPosition().x, 1, 0.05);
  EXPECT_NEAR(second.GetTransform().LocalPosition().x, 2, 0.05);

  second.Destroy();
  // For this second nothing holds the path. The clip's time still runs on, and the missing child
  // is logged once, not every frame.
  h.Seconds(1);
  EXPECT_EQ(h.Log().Count("no child \"Arm\" to animate"), 1u);
  engine::SceneObject& third = h.Make("Crane/Arm");
  h.Frame();
  // The new child is found on the very next frame and placed at the clip's time of about 3 s.
  EXPECT_NEAR(third.GetTransform().LocalPosition().x, 3, 0.05);
  // Two children are now called "Arm". The first object was made earlier and comes before the
  // third, so the track goes back to it and moves it from 1 to 3.
  first.SetName("Arm");  // the first child of that name is the one animated
  h.Frame();
  EXPECT_NEAR(first.GetTransform().LocalPosition().x, 3, 0.05);
}

// Each input breaks one rule of the format. The location in the message is a JSON Pointer, in
// which a slash inside a key is written ~1, so the key "a/b" appears as a~1b.
TEST(AnimatorJson, ErrorsNameTheLocationAndTheReason) {
  engine::Types().Add<AnimProbe>();
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"([])", "(top level): an animator must be an object"},
      {R"({})", "(top level): an animator needs \"states\""},
      {R"({"states": [], "extra": 1})", "/extra: unknown key"},
      {R"({"states": []})", "/states: an animator needs at least one state"},
      {R"({"parameters": {"Open": 1}, "states": [{"name": "A"}]})",
       "/parameters/Open: a parameter's default must be true or false"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: a second state named \"A\""},
      {R"({"states": [{"name": "any"}]})", "/states/0/name: \"any\" is reserved"},
      {R"({"states": [{"name": "A", "speed": -1}]})", "/states/0/speed: must be 0 or more"},
      {R"({"states": [{"name": "A", "clip": {"lenght": 1}}]})", "/states/0/clip/lenght: unknown key"},
      {R"({"states": [{"name": "A", "clip": {"loop": true}}]})",
       "/states/0/clip: a looping clip needs a length above 0"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "colour", "keys": []}]}}]})",
       "/states/0/clip/tracks/0/property: expected \"position\""},
      {R"({"states": [{"name": "A"}, {"name": "B", "clip": {"tracks": [{"property": "scale", "keys": [
          {"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [1, 1, 1]}, {"time": 1, "value": [1, 1, 1]}]}]}}]})",
       "/states/1/clip/tracks/0/keys/2/time: keys must be in time order"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"property": "position", "keys": [
          {"time": 1.5, "value": [0, 0, 0]}]}]}}]})",
       "/states/0/clip/tracks/0/keys/0/time: time 1.5 is after the clip's length 1"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, "1", 0]}]}]}}]})",
       "/states/0/clip/tracks/0/keys/0/value/1: expected a number, found string"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]}}]})",
       "/states/0/clip/tracks/0/keys/0/value: an active key's value must be true or false"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "call": "Nobody:Hit"}]}}]})",
       "/states/0/clip/events/0/call: unknown behaviour type \"Nobody\""},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "call": "AnimProbe:Miss"}]}}]})",
       "/states/0/clip/events/0/call: AnimProbe has no operation \"Miss\""},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "call": "AnimProbe"}]}}]})",
       "/states/0/clip/events/0/call: expected \"Type:Operation\""},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "call": "AnimProbe:Hit", "arg": "two"}]}}]})",
       "/states/0/clip/events/0/arg: AnimProbe:Hit takes an integer argument, found string"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"call": "AnimProbe:Ping"}]}}]})",
       "/states/0/clip/events/0: needs a \"time\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
       "/transitions/0/to: no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"a/b": true}}]})",
       "/transitions/0/when/a~1b: no parameter named \"a/b\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})",
       "/transitions/0: a transition from any state needs a condition or onClipEnd"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState: no state named \"B\""},
  };
  for (const Case& c : cases) {
    AnimatorDefinition def;
    // A state put in beforehand shows whether a failed parse cleared or partly filled the
    // definition.
    def.states.push_back({"Kept", 1, {}});
    const std::string error = engine::ParseAnimator(nlohmann::json::parse(c.json), def);
    // rfind from position 0 matches only at the very start, so the location must come first, while
    // the rest of the message may go on beyond the text given here.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "input: " << c.json << "\nerror: " << error;
    // Must stop the test on a mismatch, since the next check indexes the first state.
    ASSERT_EQ(def.states.size(), 1u) << c.json;  // a failed parse changes nothing
    EXPECT_EQ(def.states[0].name, "Kept");
  }
}

TEST(AnimatorJson, ClipLengthDefaultsToTheLastKeyAndEndEventsSortLast) {
  engine::Types().Add<AnimProbe>();
  AnimatorDefinition def;
  // No "length" is given, so it comes from the last key, at 2.5. The end event is listed first but
  // is timed by that length, so the events can be sorted only once the length is known.
  const std::string error = engine::ParseAnimator(nlohmann::json::parse(R"({
    "states": [{"name": "A", "clip": {
      "tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2.5, "value": [1, 0, 0]}]}],
      "events": [{"atEnd": true, "call": "AnimProbe:Ping"}, {"time": 1, "call": "AnimProbe:Hit"}]}}]
  })"),
                                                  def);
  ASSERT_EQ(error, "");
  const engine::AnimationClip& clip = def.states[0].clip;
  EXPECT_FLOAT_EQ(clip.length, 2.5f);
  ASSERT_EQ(clip.events.size(), 2u);
  // Hit, at 1 s, moves ahead of Ping, which as an end event takes the clip's length of 2.5 as its
  // time.
  EXPECT_EQ(clip.events[0].op, "Hit");
  EXPECT_FLOAT_EQ(clip.events[1].time, 2.5f);
}

}  // namespace
