// The bus's mission handler: level set-up at scene start, and the trigger volumes it reacts
// to, with their timed holds, at full speed and while paused.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "game/career/ControlButton.h"
#include "game/career/PlayerScript.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::BoxVolume;
using engine::PhysicsBody;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

using testing_support::Box;

// Records, frame by frame, when watched values change, in scaled seconds from a start.
class Timeline {
public:
  struct Change {
    std::string what;  // "name=value"
    double at;
  };
  void Watch(std::string name, std::function<std::string()> read) {
    last_.push_back(read());
    probes_.push_back({std::move(name), std::move(read)});
  }
  void Sample(double now) {
    for (std::size_t i = 0; i < probes_.size(); ++i) {
      std::string v = probes_[i].second();
      if (v != last_[i]) changes_.push_back({probes_[i].first + "=" + v, now - start_});
      last_[i] = std::move(v);
    }
  }
  void Start(double now) {
    start_ = now;
    changes_.clear();
  }
  const std::vector<Change>& Changes() const { return changes_; }

private:
  std::vector<std::pair<std::string, std::function<std::string()>>> probes_;
  std::vector<std::string> last_;
  std::vector<Change> changes_;
  double start_ = 0;
};

// The bus with its mission handler and one HUD on it; the level's objects around it.
class Mission : public ::testing::Test {
protected:
  Mission() {
    SharedState& s = State();
    s.store.carNumber = 1;
    hud = &h.Add<ControlButton>("HUD");
    hud->completepanel = &Hidden("HUD/Complete");
    hud->failpnl = &Hidden("HUD/Fail");
    hud->coinpnl = &Hidden("HUD/Coin");
    hud->fuelpnl = &Hidden("HUD/Fuel");

    bus = &h.Make("Bus");
    bus->SetTag("Player");
    body = &bus->Add<PhysicsBody>();
    body->drag = 0.05f;
    Box(*bus, {2.5f, 3, 10}, false);
    player = &bus->Add<PlayerScript>();
    player->CB = hud;
    player->CB2 = hud;
    hud->Truck = {bus};
    player->rcccam = &h.Make("FollowCamera");
    for (int i = 0; i < 2; ++i) player->endpoint.push_back(&h.Make("Level/End" + std::to_string(i)));
    for (int i = 0; i < 6; ++i) {
      SceneObject& gate = h.Make("Gates/G" + std::to_string(i));
      auto& anim = gate.Add<engine::AnimationController>();
      anim.SetEnabled(false);
      player->door.push_back(&gate);
    }
    player->turnleft = &Hidden("HUD/TurnLeft");
    player->turnright = &Hidden("HUD/TurnRight");
    player->gostraight = &Hidden("HUD/GoStraight");
  }

  SharedState& State() { return Shared(h.Rt()); }
  SceneObject& Hidden(std::string_view path) {
    SceneObject& o = h.Make(path);
    o.SetActive(false);
    return o;
  }
  // A trigger volume ahead of the bus, far enough not to touch it yet.
  SceneObject& Trigger(const std::string& name, const std::string& tag, float z = 30) {
    SceneObject& t = h.Make("Level/" + name);
    t.SetTag(tag);
    t.GetTransform().SetPosition({0, 0, z});
    Box(t, {8, 4, 2}, true);
    return t;
  }
  // Puts the bus on a point; the next physics step sees it there.
  void MoveBus(float z) { bus->GetTransform().SetPosition({0, 0, z}); }
  int GatesOpen() const {
    int open = 0;
    for (SceneObject* g : player->door) open += g->Get<engine::AnimationController>()->Enabled() ? 1 : 0;
    return open;
  }

  void WatchEverything(Timeline& t) {
    auto shown = [](SceneObject* o) { return [o] { return std::string(o->ActiveSelf() ? "on" : "off"); }; };
    auto flag = [](const bool& f) { return [&f] { return std::string(f ? "true" : "false"); }; };
    PlayerScriptStatics& p = State().PlayerScript;
    t.Watch("drag", [this] { return Number(body->drag); });
    t.Watch("coin", shown(hud->coinpnl));
    t.Watch("fuel", shown(hud->fuelpnl));
    t.Watch("complete", shown(hud->completepanel));
    t.Watch("fail", shown(hud->failpnl));
    t.Watch("camera", shown(player->rcccam));
    t.Watch("endpoint0", shown(player->endpoint[0]));
    t.Watch("gates", [this] { return std::to_string(GatesOpen()); });
    t.Watch("policemove", flag(p.policemove));
    t.Watch("policeTalk", flag(p.policeTalk));
    t.Watch("policemove1", flag(p.policemove1));
    t.Watch("Move", flag(p.Move));
  }

  Harness h;
  ControlButton* hud = nullptr;
  SceneObject* bus = nullptr;
  PhysicsBody* body = nullptr;
  PlayerScript* player = nullptr;
};

// ---- Scene start ------------------------------------------------------------------------

TEST_F(Mission, SceneStartActivatesTheChosenLevelAndPutsTheBusOnItsMarker) {
  State().MainMenu.LevelNumber = 1;
  State().PlayerScript.Move = true;
  State().PlayerScript.policemove1 = true;
  for (int i = 0; i < 3; ++i) {
    player->levels.push_back(&Hidden("Levels/L" + std::to_string(i)));
    SceneObject& marker = h.Make("Starts/S" + std::to_string(i));
    marker.GetTransform().SetPosition({10.0f * static_cast<float>(i), 0, 5});
    marker.GetTransform().SetEulerAngles({0, 90, 0});
    player->startPos.push_back(&marker);
  }
  h.Time().timeScale = 0.01f;
  h.Frame();
  EXPECT_FALSE(player->levels[0]->ActiveSelf());
  EXPECT_TRUE(player->levels[1]->ActiveSelf());
  EXPECT_FALSE(player->levels[2]->ActiveSelf());
  EXPECT_TRUE(engine::Near(bus->GetTransform().Position(), {10, 0, 5}));
  EXPECT_NEAR(bus->GetTransform().EulerAngles().y, 90.0f, 0.01f);
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  EXPECT_FALSE(State().PlayerScript.Move);
  EXPECT_TRUE(State().PlayerScript.policemove1) << "the police flags are not reset";
}

TEST(MissionStart, ViewDistanceAndControlLayoutFollowTheSecondMenusChoices) {
  struct Case {
    int camfar;
    float farClip;
    int controlNumber;
    bool first, second;  // control layouts active afterwards
  };
  const Case cases[] = {
      {0, 200, 0, true, false}, {1, 300, 1, false, true},   {2, 400, 2, true, false},
      {3, 999, 0, true, false}, {-1, 999, -1, true, false},
  };
  for (const Case& c : cases) {
    Harness h;
    Shared(h.Rt()).MenuScene.camfar = c.camfar;
    Shared(h.Rt()).MenuScene.controlNumber = c.controlNumber;
    auto& camera = h.Add<engine::Camera>("Camera");
    camera.farClipPlane = 999;
    auto& player = h.Add<PlayerScript>("Bus");
    player.myCamera = &camera;
    player.control = {&h.Make("UI/Layout0"), &h.Make("UI/Layout1")};
    player.control[1]->SetActive(false);
    h.Frame();
    SCOPED_TRACE(testing::Message() << "camfar " << c.camfar << " controlNumber " << c.controlNumber);
    EXPECT_EQ(camera.farClipPlane, c.farClip);
    EXPECT_EQ(player.control[0]->ActiveSelf(), c.first);
    EXPECT_EQ(player.control[1]->ActiveSelf(), c.second);
  }
}

TEST_F(Mission, ShortArraysSkipTheirStepWithALogLine) {
  State().MainMenu.LevelNumber = 4;
  State().MenuScene.LevelNo = 7;
  State().MenuScene.controlNumber = 1;
  player->levels = {&Hidden("Levels/L0")};
  player->door.resize(4);
  Trigger("Finish", "complete", 0);
  Trigger("Gate", "opndor", 0).GetTransform().SetPosition({0, 0, 1});
  h.Seconds(5);
  EXPECT_TRUE(h.Log().Contains("levels has 1 elements, element 4 is needed"));
  EXPECT_TRUE(h.Log().Contains("startPos has 0 elements, element 4 is needed"));
  EXPECT_TRUE(h.Log().Contains("control has 0 elements, element 1 is needed"));
  EXPECT_TRUE(h.Log().Contains("endpoint has 2 elements, element 7 is needed"));
  EXPECT_EQ(h.Log().Count("door has 4 elements"), 1u);
  EXPECT_EQ(GatesOpen(), 4) << "the gates that exist still open";
  EXPECT_TRUE(hud->completepanel->ActiveSelf()) << "the rest of the finish still happens";
}

// ---- Timed holds --------------------------------------------------------------------------

struct Expected {
  const char* what;
  double at;  // scaled seconds after the entry
};

struct HoldCase {
  const char* tag;
  const char* sequence;
  std::vector<Expected> changes;
};

std::vector<HoldCase> HoldCases() {
  return {
      {"stop", "stopcal", {{"drag=2", 0.5}, {"drag=0.05", 1.0}, {"coin=on", 1.0}}},
      // The fuel panel holds the bus again in the frame the sequence releases it.
      {"fuelfill", "fuelcal", {{"drag=2", 0.5}, {"fuel=on", 1.0}}},
      {"police",
       "policecal",
       {{"policemove=true", 0},
        {"drag=8", 0.5},
        {"camera=off", 0.5},
        {"policemove=false", 2.85},
        {"policeTalk=true", 2.85},
        {"drag=0.05", 12.35},
        {"camera=on", 12.35},
        {"policeTalk=false", 12.35},
        {"policemove1=true", 12.35}}},
      {"opndor", "dooropn", {{"drag=2", 0.5}, {"gates=6", 1.0}, {"Move=true", 1.0}, {"drag=0.05", 4.0}}},
      // Last: after the result the others no longer hold the bus.
      {"complete", "completecal", {{"drag=2", 0.5}, {"endpoint0=off", 0.5}, {"complete=on", 2.5}}},
  };
}

// Sorts a frame's changes into the expected order of names, so the check does not depend on
// the order the probes were listed in.
void SortWithinFrames(std::vector<Timeline::Change>& changes, const HoldCase& c) {
  auto rank = [&](const std::string& what) {
    for (std::size_t i = 0; i < c.changes.size(); ++i)
      if (what == c.changes[i].what) return i;
    return c.changes.size();
  };
  std::stable_sort(changes.begin(), changes.end(), [&](const auto& a, const auto& b) {
    if (a.at != b.at) return a.at < b.at;
    return rank(a.what) < rank(b.what);
  });
}

class MissionHolds : public Mission, public ::testing::WithParamInterface<float> {};

// Each change comes on the first frame its wait allows: never early, and late by at most a
// frame for each wait before it.
TEST_P(MissionHolds, EachTriggerHoldsTheBusForItsTimesInScaledSeconds) {
  const float scale = GetParam();
  // Frames of 1/60 s at full speed; 0.1 s (the longest frame) while paused, which is still a
  // thousandth of a scaled second.
  const float realFrame = scale < 1 ? 0.1f : 1.0f / 60;
  const double frame = realFrame * scale;
  for (const HoldCase& c : HoldCases()) {
    SCOPED_TRACE(c.tag);
    State().PlayerScript = {};
    body->drag = 0.05f;
    for (SceneObject* g : player->door) g->Get<engine::AnimationController>()->SetEnabled(false);
    for (SceneObject* o : {hud->coinpnl, hud->fuelpnl, hud->completepanel, hud->failpnl}) o->SetActive(false);
    player->rcccam->SetActive(true);
    player->endpoint[0]->SetActive(true);
    MoveBus(-100);
    h.Frame(realFrame);
    h.Time().timeScale = scale;  // after the HUD's and the bus's starts, which set it to 1

    const std::string trigger = Trigger(std::string(c.tag) + "Volume", c.tag).Path();
    Timeline t;
    WatchEverything(t);
    MoveBus(30);
    for (int i = 0; i < 1000 && player->RunningSequences(c.sequence) == 0; ++i) h.Frame(realFrame);
    ASSERT_EQ(player->RunningSequences(c.sequence), 1) << "the entry did not start " << c.sequence;
    t.Start(h.Time().time);
    t.Sample(h.Time().time);
    for (int i = 0; i < 400000 && player->RunningSequences(c.sequence) > 0; ++i) {
      h.Frame(realFrame);
      t.Sample(h.Time().time);
    }
    std::vector<Timeline::Change> changes = t.Changes();
    SortWithinFrames(changes, c);
    std::string seen;
    for (const auto& ch : changes) seen += ch.what + "@" + Number(ch.at) + " ";
    ASSERT_EQ(changes.size(), c.changes.size()) << seen;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].what, c.changes[i].what) << "change " << i;
      EXPECT_GE(changes[i].at, c.changes[i].at - 1e-6) << c.changes[i].what;
      EXPECT_LT(changes[i].at, c.changes[i].at + 4 * frame) << c.changes[i].what;
    }
    if (SceneObject* left = h.Rt().Find(trigger)) left->Destroy();  // the ones that stay
    h.Frame(realFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(FullSpeedAndPaused, MissionHolds, ::testing::Values(1.0f, 0.01f));

// ---- What each trigger leaves behind -------------------------------------------------------

TEST_F(Mission, OneShotTriggersAreRemovedGatesSwitchOffAndTheFinishAndFailStay) {
  struct Case {
    const char* tag;
    bool removed;
    SceneObject* hint;  // shown by a direction tag
  };
  const Case cases[] = {
      {"stop", true, nullptr},
      {"fuelfill", true, nullptr},
      {"police", true, nullptr},
      {"turnleft", true, player->turnleft},
      {"turnright", true, player->turnright},
      {"gostraight", true, player->gostraight},
      {"opndor", false, nullptr},
      {"complete", false, nullptr},
      {"fail", false, nullptr},
      {"Player", false, nullptr},
  };
  float z = 30;
  for (const Case& c : cases) {
    SceneObject& t = Trigger(std::string(c.tag) + "Once", c.tag, z);
    const std::string path = t.Path();
    MoveBus(z);
    h.Frames(3);
    EXPECT_EQ(h.Rt().Find(path) == nullptr, c.removed) << c.tag;
    if (c.hint) {
      EXPECT_TRUE(c.hint->ActiveSelf()) << c.tag;
    }
    z += 40;
  }
  EXPECT_FALSE(h.Find("Level/opndorOnce").Get<BoxVolume>()->Enabled()) << "the gate cannot fire again";
  EXPECT_TRUE(h.Find("Level/completeOnce").Get<BoxVolume>()->Enabled());

  // Back through the gate and the finish: the gate stays quiet, the finish starts again.
  MoveBus(-100);
  h.Frames(2);
  const int gates = player->RunningSequences("dooropn");
  const int finishes = player->RunningSequences("completecal");
  h.Find("Level/opndorOnce").GetTransform().SetPosition({0, 0, -100});
  h.Find("Level/completeOnce").GetTransform().SetPosition({0, 0, -100});
  h.Frames(3);
  EXPECT_EQ(player->RunningSequences("dooropn"), gates);
  EXPECT_EQ(player->RunningSequences("completecal"), finishes + 1);
  EXPECT_TRUE(hud->failpnl->ActiveSelf());
}

// One arrow at a time: a new direction hint takes the place of the one before, so the HUD never
// shows "left" and "straight" together.
TEST_F(Mission, ANewDirectionHintTakesThePlaceOfTheLastOne) {
  struct Step {
    const char* tag;
    const char* shown;  // left, right, straight
  };
  const Step steps[] = {{"turnright", "010"}, {"turnleft", "100"}, {"gostraight", "001"}, {"turnleft", "100"}};
  float z = 30;
  for (const Step& step : steps) {
    Trigger(std::string(step.tag) + std::to_string(static_cast<int>(z)), step.tag, z);
    MoveBus(z);
    h.Frames(3);
    std::string shown;
    for (SceneObject* hint : {player->turnleft, player->turnright, player->gostraight})
      shown += hint->ActiveSelf() ? '1' : '0';
    EXPECT_EQ(shown, step.shown) << step.tag;
    z += 40;
  }
}

TEST_F(Mission, ColliderTriggerSwitchesItsFirstChildsVolumeOnlyWhileTheBusIsInside) {
  SceneObject& zone = Trigger("Narrow", "Collider");
  SceneObject& wall = zone.CreateChild("Wall");
  wall.GetTransform().SetLocalPosition({20, 0, 0});  // well away from the bus
  BoxVolume& solid = Box(wall, {1, 4, 1}, false);
  solid.SetEnabled(false);
  h.Frames(2);
  EXPECT_FALSE(solid.Enabled());
  MoveBus(30);
  h.Frames(2);
  EXPECT_TRUE(solid.Enabled());
  MoveBus(100);
  h.Frames(2);
  EXPECT_FALSE(solid.Enabled());
}

// The bus carries more than one volume (the passengers' "Stopper" beside its body); a
// trigger object is entered once, when the first of them meets it, and left with the last.
TEST_F(Mission, ABusWithSeveralVolumesEntersAndLeavesEachTriggerOnce) {
  SceneObject& stopper = bus->CreateChild("Stopper");
  stopper.SetTag("Stopper");
  stopper.GetTransform().SetLocalPosition({0, 0, 3});
  Box(stopper, {1, 2, 1}, true);

  Trigger("Finish", "complete", 30).Get<BoxVolume>()->size = {8, 4, 12};
  MoveBus(30);
  h.Frames(2);
  EXPECT_EQ(player->RunningSequences("completecal"), 1);
  h.Seconds(3);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 2 * (2000 + hud->TimeBonus())) << "one entry: CB and CB2 pay once each";

  SceneObject& zone = Trigger("Narrow", "Collider", 100);
  BoxVolume& wall = Box(zone.CreateChild("Wall"), {1, 1, 1}, false);
  wall.Object().GetTransform().SetLocalPosition({30, 0, 0});
  wall.SetEnabled(false);
  struct Step {
    float busZ;
    bool enabled;
  };
  // Body only, both, body only (the Stopper has left), neither.
  for (const Step step : {Step{100, true}, Step{97, true}, Step{104, true}, Step{110, false}}) {
    MoveBus(step.busZ);
    h.Frames(2);
    EXPECT_EQ(wall.Enabled(), step.enabled) << "bus at " << step.busZ;
  }
}

TEST_F(Mission, FailDuringTheFinishShowsBothPanels) {
  Trigger("Finish", "complete", 30);
  Trigger("Cliff", "fail", 30);
  MoveBus(30);
  h.Seconds(0.2);
  EXPECT_TRUE(hud->failpnl->ActiveSelf());
  EXPECT_FALSE(hud->completepanel->ActiveSelf());
  h.Seconds(2.5);
  EXPECT_TRUE(hud->completepanel->ActiveSelf());
}

// Once the result shows, the stops, fuel stations, police checks and gates the bus still meets
// neither open their panels over it nor hold or release the bus the finish holds.
TEST_F(Mission, AfterTheResultTheRoadsTriggersLeaveTheBusAndTheScreenAlone) {
  for (const char* result : {"complete", "fail"}) {
    SCOPED_TRACE(result);
    Harness& run = h;
    Trigger(std::string("Result") + result, result, 30);
    MoveBus(30);
    run.Seconds(3);
    ASSERT_TRUE((result == std::string("complete") ? hud->completepanel : hud->failpnl)->ActiveSelf());
    body->drag = 2;  // as the finish holds it
    float z = 100;
    for (const char* tag : {"stop", "fuelfill", "police", "opndor", "turnleft"}) {
      Trigger(std::string(tag) + result, tag, z);
      MoveBus(z);
      z += 50;
      run.Seconds(1.5);
    }
    run.Seconds(12);
    EXPECT_FALSE(hud->coinpnl->ActiveSelf());
    EXPECT_FALSE(hud->fuelpnl->ActiveSelf());
    EXPECT_FLOAT_EQ(body->drag, 2);
    EXPECT_TRUE(player->rcccam->ActiveSelf());
    EXPECT_EQ(GatesOpen(), 0);
    EXPECT_FALSE(player->turnleft->ActiveSelf());
    EXPECT_FALSE(State().PlayerScript.policemove);
    hud->completepanel->SetActive(false);
    hud->failpnl->SetActive(false);
    h.Find(std::string("Level/Result") + result).Destroy();
  }
}

// The finish marker hidden is chosen by the second menu's level, not the level played.
TEST_F(Mission, FinishHidesTheMarkerOfMenuSceneLevelNo) {
  State().MainMenu.LevelNumber = 0;
  State().MenuScene.LevelNo = 1;
  Trigger("Finish", "complete");
  MoveBus(30);
  h.Seconds(1);
  EXPECT_TRUE(player->endpoint[0]->ActiveSelf());
  EXPECT_FALSE(player->endpoint[1]->ActiveSelf());
}

// CB and CB2 may be one HUD: every result reaches it twice, and completion pays twice.
TEST_F(Mission, EveryResultGoesToBothHudsAndOneHudNamedTwicePaysTwice) {
  h.Prefs().SetInt(keys::coins, 100);
  Trigger("Finish", "complete");
  MoveBus(30);
  h.Seconds(3);
  const int tb = hud->TimeBonus();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100 + 2 * (2000 + tb));

  Harness two;
  auto& first = two.Add<ControlButton>("HUD1");
  auto& second = two.Add<ControlButton>("HUD2");
  first.failpnl = &two.Make("HUD1/Fail");
  second.failpnl = &two.Make("HUD2/Fail");
  first.failpnl->SetActive(false);
  second.failpnl->SetActive(false);
  SceneObject& b = two.Make("Bus");
  b.Add<PhysicsBody>();
  Box(b, {2, 2, 2}, false);
  auto& ps = b.Add<PlayerScript>();
  ps.CB = &first;
  ps.CB2 = &second;
  SceneObject& cliff = two.Make("Cliff");
  cliff.SetTag("fail");
  Box(cliff, {4, 4, 4}, true);
  two.Frames(2);
  EXPECT_TRUE(first.failpnl->ActiveSelf());
  EXPECT_TRUE(second.failpnl->ActiveSelf());
}

TEST_F(Mission, ASecondPoliceCheckStartsWithTheOfficerAlreadyTurnedAway) {
  Trigger("Police1", "police", 30);
  MoveBus(30);
  h.Seconds(13);
  EXPECT_TRUE(State().PlayerScript.policemove1);
  EXPECT_FALSE(State().PlayerScript.policemove);
  EXPECT_FALSE(State().PlayerScript.policeTalk);
  Trigger("Police2", "police", 80);
  MoveBus(80);
  h.Frames(2);
  EXPECT_TRUE(State().PlayerScript.policemove);
  EXPECT_TRUE(State().PlayerScript.policemove1) << "never cleared";
}

}  // namespace
}  // namespace game
