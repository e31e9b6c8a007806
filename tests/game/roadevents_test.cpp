// Road events: the toll plaza on the bus, the railway crossing on the train, the police
// officer, the saluting guard, the bus marker and the gate volume.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/content/Content.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/roadevents/ToolPlazaController.h"
#include "game/roadevents/TractorPoint.h"
#include "game/roadevents/TrainsController.h"
#include "game/roadevents/gateopen.h"
#include "game/roadevents/move.h"
#include "game/roadevents/policeman.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "packages/traffic/TrafficCar.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::AnimationController;
using engine::AnimatorDefinition;
using engine::BoxVolume;
using engine::PhysicsBody;
using engine::SceneObject;
using engine::Vec3;
using testing_support::Harness;

// A controller definition with these boolean parameters and one still state.
AnimatorDefinition& Params(Harness& h, const std::vector<std::string>& names) {
  // The counter lives as long as the test process and is shared by all harnesses, so two
  // definitions made in one test get different asset names, such as params1 and params2. The
  // number in a name therefore depends on which tests ran before; no check should rely on it.
  static int count = 0;
  auto& def = h.Rt().GetAssets().Add<AnimatorDefinition>("params" + std::to_string(++count));
  for (auto& n : names) def.parameters.push_back({n, false});
  def.states.push_back({"Idle", 1, {}});
  return def;
}

// The controller keeps a plain pointer to the definition, which must outlive it. One definition
// may serve several controllers: the parameter values belong to the controller, so two gates built
// on the same definition can still be in different states.
AnimationController& Animated(SceneObject& object, AnimatorDefinition& def) {
  auto& c = object.Add<AnimationController>();
  c.controller = &def;
  return c;
}

// Size is the full extent, not half of it, and center is an offset from the object. With trigger
// left true the box reports what enters it and blocks nothing; pass false for a solid one such as
// the bus.
BoxVolume& Box(SceneObject& object, Vec3 size, Vec3 center = {}, bool trigger = true) {
  auto& box = object.Add<BoxVolume>();
  box.size = size;
  box.center = center;
  box.isTrigger = trigger;
  return box;
}

// ---------------------------------------------------------------------------------------
// Toll plaza

// The bus drives up the z axis through real physics. Its box is 10 long, so its front is at
// z + 5.
class TollPlaza : public ::testing::Test {
protected:
  TollPlaza() {
    bus = &h.Make("Bus");
    bus->SetTag("Player");
    body = &bus->Add<PhysicsBody>();
    // The box is raised by half its height of 3, so the bus position lies on the road and the box
    // covers z - 5 to z + 5.
    Box(*bus, {2.5f, 3, 10}, {0, 1.5f, 0}, false);
    plaza = &bus->Add<ToolPlazaController>();
    panel = &h.Make("HUD/Toolpanel");
    // The HUD starts as it looks on the open road: toll panel and fuel button hidden, BetaVersion
    // shown. Held() and Released() are read against this state.
    panel->SetActive(false);
    beta = &h.Make("HUD/BetaVersion");
    fuel = &h.Make("HUD/FuelBtn");
    fuel->SetActive(false);
    plaza->Toolpanel = panel;
    plaza->BetaVersion = beta;
    plaza->FuelBtn = fuel;
  }

  // A toll stop across the road at z: its own box, then a longer one with the same front
  // face that sees the bus leave while the first is disabled.
  SceneObject& Stop(float z) {
    SceneObject& stop = h.Make("Plaza/Stop");
    stop.SetTag("ToolStop");
    stop.GetTransform().SetPosition({0, 0, z});
    // For a stop at z = 40 this short box covers 39 to 41 and the long one below covers 39 to 71.
    // The order of the two calls matters, since the tests read the short box as index 0 and the
    // long one as index 1.
    Box(stop, {8, 4, 2});
    Box(stop, {8, 4, 32}, {0, 0, 15});
    SceneObject& booth = stop.CreateChild("Booth");
    booth_ = &Animated(booth, Params(h, {}));
    // The booth's animation starts disabled, so finding it enabled later proves that the
    // controller opened the booth. booth_ refers to the booth of the latest Stop() call.
    booth_->SetEnabled(false);
    return stop;
  }

  // A hold wipes the velocity, so a test that wants the bus to move on after paying has to call
  // this again.
  void Drive(float speed) { body->velocity = {0, 0, speed}; }
  // Steps frames until the toll panel is up; false if it never comes.
  bool DriveIntoStop(float speed) {
    Drive(speed);
    // The frame limit turns a panel that does not appear into a false result instead of an endless
    // loop. At speed 10 the front has 34 units to cover from 5 to the stop's face at 39, about 3.4
    // seconds.
    for (int i = 0; i < 600; ++i) {
      h.Frame();
      if (panel->ActiveSelf()) return true;
    }
    return false;
  }
  // Held and Released are not opposites: if the body, the panel and BetaVersion disagree, both are
  // false. That is why some tests check both of them for one outcome.
  bool Held() const { return body->isKinematic && panel->ActiveSelf() && !beta->ActiveSelf(); }
  bool Released() const { return !body->isKinematic && !panel->ActiveSelf() && beta->ActiveSelf(); }

  // The harness is declared before the pointers because the constructor fills them with objects
  // that live in its scene. They are valid only as long as it is, and must not be mixed with
  // objects of another harness.
  Harness h;
  SceneObject* bus = nullptr;
  PhysicsBody* body = nullptr;
  ToolPlazaController* plaza = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* beta = nullptr;
  SceneObject* fuel = nullptr;
  AnimationController* booth_ = nullptr;
};

TEST_F(TollPlaza, EnteringTheStopFreezesTheBusAtOnceEvenAtSpeed) {
  SceneObject& stop = Stop(40);
  ASSERT_TRUE(DriveIntoStop(25));
  EXPECT_TRUE(Held());
  EXPECT_EQ(plaza->RememberedStop(), &stop);
  // Frozen where it entered: at 25 units a second it moved at most one step into the stop.
  const Vec3 at = bus->GetTransform().Position();
  // The limit is the stop's face at 39 plus eight steps of 0.02 seconds at speed 25, which is 4
  // units, plus a little for rounding: 43.01 for the front of the bus.
  EXPECT_LE(at.z + 5, 39.0f + 25 * 0.02f * 8 + 0.01f);
  // An unfrozen bus would cover 25 units in this second, so the exact comparison of positions
  // below needs no tolerance.
  h.Seconds(1);
  EXPECT_EQ(bus->GetTransform().Position(), at);
  EXPECT_EQ(body->velocity, Vec3{});
  EXPECT_FALSE(stop.GetAll<BoxVolume>()[0]->Enabled()) << "the stop's own box is off while the bus stands in it";
  EXPECT_TRUE(stop.GetAll<BoxVolume>()[1]->Enabled());
  EXPECT_FALSE(booth_->Enabled());
}

TEST_F(TollPlaza, PaysFiveHundredCoinsOrNothing) {
  struct Case {
    int coins;
    bool pays;
    int after;
  };
  // The cases sit on the edge of the price: 500 is enough and leaves 0, 499 is refused and stays
  // 499. A refusal must take nothing, not even part of the toll.
  for (const Case& c : {Case{500, true, 0}, Case{499, false, 499}, Case{0, false, 0}, Case{12000, true, 11500}}) {
    SCOPED_TRACE(c.coins);
    h.Prefs().SetInt(keys::coins, c.coins);
    Stop(40);
    ASSERT_TRUE(DriveIntoStop(10));
    // The operation is called by object, type and operation name, so this also checks that the
    // names resolve. Other tests call the method directly.
    h.Call("Bus", "ToolPlazaController", "ToolplazaCoins");
    EXPECT_EQ(h.Prefs().GetInt(keys::coins), c.after);
    EXPECT_EQ(Released(), c.pays);
    EXPECT_EQ(Held(), !c.pays);
    EXPECT_EQ(booth_->Enabled(), c.pays) << "the booth opens only when paid";
    // Reset for the next case: a new stop object each time.
    h.Find("Plaza").Destroy();
    // A refused payment leaves the bus held, so the body and the HUD are put back by hand;
    // otherwise the next case would begin with the panel already up and DriveIntoStop would return
    // true on its first frame.
    body->isKinematic = false;
    bus->GetTransform().SetPosition({});
    panel->SetActive(false);
    beta->SetActive(true);
    // One frame passes with the bus back at the origin and the old stop destroyed before the next
    // case builds a new stop in the same place.
    h.Frame();
  }
}

TEST_F(TollPlaza, LeavingTheStopArmsItAgainForTheNextPass) {
  // 1000 coins pay for exactly two passes, so the final balance of 0 shows that both passes were
  // charged once.
  h.Prefs().SetInt(keys::coins, 1000);
  SceneObject& stop = Stop(40);
  ASSERT_TRUE(DriveIntoStop(10));
  plaza->ToolplazaCoins();
  Drive(15);
  // The bus was held with its position at about 34. Four seconds at 15 add 60 units, which puts
  // its back near 89, well past the end of the long box at 71.
  h.Seconds(4);  // through and out of the long box
  EXPECT_GT(bus->GetTransform().Position().z - 5, 71.0f);
  // The short box was switched off while the bus stood in it and so could not report the bus
  // leaving. The exit from the long box is what switches it on again.
  EXPECT_TRUE(stop.GetAll<BoxVolume>()[0]->Enabled());
  // Back to the start: the stop charges again.
  body->velocity = {};
  bus->GetTransform().SetPosition({});
  h.Frame();
  ASSERT_TRUE(DriveIntoStop(10));
  plaza->ToolplazaCoins();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 0);
}

// A bus still rolling after the finish passes a toll booth without being stopped or charged.
TEST_F(TollPlaza, AfterTheLevelsResultTheBoothLetsTheBusThrough) {
  auto& hud = h.Add<ControlButton>("HUD/Result");
  hud.completepanel = &h.Make("HUD/Result/Complete");
  // A frame runs first so that the scene has started before the level's result is declared.
  h.Frame();
  hud.complete();
  Stop(40);
  // False here means that the loop ran through its full number of frames without the panel
  // appearing. The bus keeps rolling all that time, which is why its position can be checked
  // afterwards.
  EXPECT_FALSE(DriveIntoStop(10));
  EXPECT_FALSE(body->isKinematic);
  EXPECT_GT(bus->GetTransform().Position().z, 45.0f);
}

TEST_F(TollPlaza, ToolAdWaivesTheTollOnTheNextFrame) {
  // 800 coins would cover the toll, so an unchanged balance shows that the ad path releases the
  // bus without charging it.
  h.Prefs().SetInt(keys::coins, 800);
  Stop(40);
  ASSERT_TRUE(DriveIntoStop(10));
  Shared(h.Rt()).ToolPlazaController.ToolAd = true;
  EXPECT_TRUE(Held()) << "nothing happens before the frame check";
  h.Frame();
  EXPECT_TRUE(Released());
  EXPECT_TRUE(booth_->Enabled());
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 800);
  // The flag is used up by the release. If it stayed raised, it would waive the next toll as well.
  EXPECT_FALSE(Shared(h.Rt()).ToolPlazaController.ToolAd);
}

TEST_F(TollPlaza, SceneStartClearsALeftoverToolAd) {
  // The flag goes up before the first frame, so the controller starts with it raised, as if it
  // were left from an earlier scene.
  Shared(h.Rt()).ToolPlazaController.ToolAd = true;
  h.Frame();
  EXPECT_FALSE(Shared(h.Rt()).ToolPlazaController.ToolAd);
  EXPECT_FALSE(h.Log().Contains("no booth to open")) << "cleared at start, before the frame check";
}

// The video button asks the ad manager for a rewarded video; a finished one waives the toll,
// also when an earlier video (for fuel, say) left the store's coin flag raised.
TEST_F(TollPlaza, VideoButtonWaivesTheTollOnlyWhenTheVideoFinishes) {
  struct Case {
    packages::ShowResult result;
    bool storeFlagRaisedBefore;
    bool released;
  };
  for (const Case& c :
       {Case{packages::ShowResult::Finished, false, true}, Case{packages::ShowResult::Finished, true, true},
        Case{packages::ShowResult::Skipped, false, false}}) {
    // Each case gets its own harness, because the ad services, the shared flags and the saved
    // coins would otherwise carry over from one case to the next. The fixture's own h plays no
    // part here.
    Harness fresh;
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.result) << " store flag before " << c.storeFlagRaisedBefore);
    fresh.Make("Ads").Add<ADManager>();
    packages::AdServices::Of(fresh.Rt()).Sim().rewardedResult = c.result;
    fresh.Seconds(2.5);  // the video service gets ready
    SceneObject& bus2 = fresh.Make("Bus");
    PhysicsBody& body2 = bus2.Add<PhysicsBody>();
    body2.isKinematic = true;  // as held at a stop
    auto& tolls = bus2.Add<ToolPlazaController>();
    SceneObject& panel2 = fresh.Make("HUD/Toolpanel");
    tolls.Toolpanel = &panel2;
    fresh.Prefs().SetInt(keys::coins, 100);
    fresh.Frame();
    // The store flag is raised after the first frame and before the button is pressed, so in the
    // second case it is already up when the toll asks for its own video. The toll must still be
    // released by that video.
    Shared(fresh.Rt()).store.rewardedvideo = c.storeFlagRaisedBefore;
    fresh.Call("Bus", "ToolPlazaController", "WatchVedio");
    EXPECT_TRUE(tolls.VideoPending());
    fresh.Seconds(4);  // the video plays to its result
    EXPECT_EQ(!body2.isKinematic, c.released);
    EXPECT_EQ(!panel2.ActiveSelf(), c.released);
    EXPECT_EQ(tolls.VideoPending(), !c.released) << "a video that did not finish leaves the request standing";
    // The bus has 100 coins, too few for the toll, so a release here can come only from the video.
    EXPECT_EQ(fresh.Prefs().GetInt(keys::coins), 100);
    EXPECT_FALSE(Shared(fresh.Rt()).ToolPlazaController.ToolAd);
  }
}

// A toll paid with coins after a skipped video is done with: a later finished video, asked for
// elsewhere, leaves the bus and the HUD alone.
TEST_F(TollPlaza, ATollPaidAfterASkippedVideoIsNotReleasedAgain) {
  Harness fresh;
  fresh.Make("Ads").Add<ADManager>();
  auto& sim = packages::AdServices::Of(fresh.Rt()).Sim();
  sim.rewardedResult = packages::ShowResult::Skipped;
  fresh.Seconds(2.5);
  SceneObject& bus2 = fresh.Make("Bus");
  PhysicsBody& body2 = bus2.Add<PhysicsBody>();
  body2.isKinematic = true;
  auto& tolls = bus2.Add<ToolPlazaController>();
  tolls.Toolpanel = &fresh.Make("HUD/Toolpanel");
  tolls.BetaVersion = &fresh.Make("HUD/Beta");
  // The body and BetaVersion are put by hand into the state of a held bus, since this test has no
  // stop to drive into.
  tolls.BetaVersion->SetActive(false);
  fresh.Prefs().SetInt(keys::coins, 600);
  fresh.Frame();
  tolls.WatchVedio();
  fresh.Seconds(4);
  ASSERT_TRUE(body2.isKinematic);
  // Paying does two things here: it takes 500 of the 600 coins and it withdraws the request that
  // the skipped video left standing. Without the second, the finished video below would release
  // the bus again.
  tolls.ToolplazaCoins();
  EXPECT_FALSE(tolls.VideoPending());
  // Later the bus is frozen again (the engine stopped) and a station hides the HUD part.
  body2.isKinematic = true;
  tolls.BetaVersion->SetActive(false);
  sim.rewardedResult = packages::ShowResult::Finished;
  // This video is asked for at the ad manager directly, not through WatchVedio, so the toll
  // controller has no request of its own and must ignore the result.
  ADManager::Instance(fresh.Rt())->ShowRewarded();
  fresh.Seconds(4);
  EXPECT_TRUE(body2.isKinematic);
  EXPECT_FALSE(tolls.BetaVersion->ActiveSelf());
  // 600 less one toll of 500 is 100, so nothing was charged or refunded after the payment.
  EXPECT_EQ(fresh.Prefs().GetInt(keys::coins), 100);
}

TEST_F(TollPlaza, VideoButtonWithoutAnAdManagerChangesNothing) {
  Stop(40);
  ASSERT_TRUE(DriveIntoStop(10));
  plaza->WatchVedio();
  // Without an ad manager no request may be recorded. If one were, the store flag raised below for
  // another purpose would release the bus.
  EXPECT_FALSE(plaza->VideoPending());
  Shared(h.Rt()).store.rewardedvideo = true;  // a video for someone else
  h.Frames(3);
  EXPECT_TRUE(Held());
}

TEST_F(TollPlaza, FuelStopShowsTheRefuelButtonWithoutHoldingTheBus) {
  SceneObject& station = h.Make("Fuel");
  station.SetTag("FuelStop");
  station.GetTransform().SetPosition({0, 0, 30});
  // The station covers z 25 to 35. After 2.3 seconds at speed 10 the front is at 28, and after 4.8
  // seconds the back is at 43.
  Box(station, {8, 4, 10});
  Drive(10);
  h.Seconds(2.3);  // front at 28: inside
  EXPECT_TRUE(fuel->ActiveSelf());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(panel->ActiveSelf());
  // The fuel station goes into the same memory as a toll stop, so the controller remembers
  // whichever of the two it entered last.
  EXPECT_EQ(plaza->RememberedStop(), &station);
  h.Seconds(2.5);  // the back has passed 35
  EXPECT_FALSE(fuel->ActiveSelf());
  // Unlike the short box of a toll stop, the station's volume stays enabled, and it reports both
  // entering and leaving by itself.
  EXPECT_TRUE(station.Get<BoxVolume>()->Enabled());
}

TEST_F(TollPlaza, TollLaneIsClosedToTrafficWhileTheBusIsInIt) {
  SceneObject& lane = h.Make("Lane");
  lane.SetTag("TrafficTollLane");
  lane.GetTransform().SetPosition({0, 0, 40});
  // The lane covers z 30 to 50. The front of the bus starts at 5 and reaches the lane after 2.5
  // seconds; the back starts at -5 and leaves it after 5.5 seconds.
  Box(lane, {8, 4, 20});
  SceneObject& closer = lane.CreateChild("Closer");
  // The blocker is solid, not a trigger, and its center lies 15 before the lane's, at z 25, ahead
  // of the lane's entrance. It starts disabled so that the switch can be seen in both directions.
  BoxVolume& blocker = Box(closer, {8, 4, 1}, {0, 0, -15}, false);
  blocker.SetEnabled(false);
  Drive(10);
  h.Seconds(3);  // front at 30: inside the lane
  EXPECT_TRUE(blocker.Enabled());
  h.Seconds(3);  // back at 55: out
  EXPECT_FALSE(blocker.Enabled());
}

// The gate logic, fed the volumes directly so the order of entries is exact.
TEST_F(TollPlaza, LeavingAGateMovesTheBarriersOfTheGateEnteredLast) {
  AnimatorDefinition& def = Params(h, {"opengate", "closegate"});
  // Builds a gate whose two barriers are its first two children, both starting closed, and returns
  // its volume with the pair. All four barriers share one definition but keep their own values.
  auto gate = [&](const char* name) {
    SceneObject& g = h.Make(name);
    g.SetTag("openGate");
    BoxVolume& v = Box(g, {8, 4, 4});
    std::array<AnimationController*, 2> bars{&Animated(g.CreateChild("Left"), def),
                                             &Animated(g.CreateChild("Right"), def)};
    for (auto* b : bars) b->SetBool("closegate", true);
    return std::pair{&v, bars};
  };
  auto [a, barsA] = gate("GateA");
  auto [b, barsB] = gate("GateB");
  auto state = [](AnimationController* c) { return std::pair{c->GetBool("opengate"), c->GetBool("closegate")}; };
  using State = std::pair<bool, bool>;

  // Leaving a gate that was never entered touches nothing.
  plaza->OnTriggerExit(*a);
  for (auto* c : barsA) EXPECT_EQ(state(c), (State{false, true}));

  plaza->OnTriggerEnter(*a);
  for (auto* c : barsA) EXPECT_EQ(state(c), (State{true, false}));
  // The controller has room for one pair of barriers, so entering B replaces A. The exit that
  // follows comes from A's volume but closes B's pair, and A's barriers stay open.
  plaza->OnTriggerEnter(*b);
  plaza->OnTriggerExit(*a);
  for (auto* c : barsA) EXPECT_EQ(state(c), (State{true, false})) << "A's pair is no longer remembered";
  for (auto* c : barsB) EXPECT_EQ(state(c), (State{false, true}));
}

TEST_F(TollPlaza, StopsAndGatesWithMissingPartsAreSkippedWithALogLine) {
  // One bare object is given three tags in turn, so the same volume stands for a stop without a
  // booth, a gate without barriers and a toll lane without a blocker.
  SceneObject& bare = h.Make("Bare");
  bare.SetTag("ToolStop");
  BoxVolume& v = Box(bare, {1, 1, 1});
  h.Frame();
  plaza->OnTriggerEnter(v);
  h.Prefs().SetInt(keys::coins, 500);
  plaza->ToolplazaCoins();  // no booth child
  // The toll is paid and the bus released although there is no booth to animate. A missing part
  // must not leave the player stuck at the stop.
  EXPECT_TRUE(Released());
  EXPECT_TRUE(h.Log().Contains("has no booth animation"));
  bare.SetTag("openGate");
  plaza->OnTriggerEnter(v);
  plaza->OnTriggerExit(v);
  bare.SetTag("TrafficTollLane");
  plaza->OnTriggerEnter(v);
  EXPECT_TRUE(h.Log().Contains("needs two barrier children"));
  EXPECT_TRUE(h.Log().Contains("has no blocking volume"));
}

// ---------------------------------------------------------------------------------------
// Railway crossing

class Crossing : public ::testing::Test {
protected:
  Crossing() {
    train = &h.Make("Train");
    trainRun = &Animated(*train, Params(h, {}));
    // The controller sits on a child of the train, while the animation it stops and starts is on
    // the train itself.
    SceneObject& engineObj = h.Make("Train/Engine");
    trains = &engineObj.Add<TrainsController>();
    SceneObject& hornObj = h.Make("Train/Horn");
    auto& clip = h.Rt().GetAssets().Add<engine::SoundClip>("horn");
    clip.length = 2;
    horn = &hornObj.Add<engine::SoundPlayer>();
    horn->clip = &clip;
    trains->horn = horn;
    AnimatorDefinition& def = Params(h, {"TrainDown", "TrainUp"});
    // Barriers go in pairs by their position in Prop: the first crossing uses 0 and 1, the second
    // 2 and 3, the third 4 and 5, the fourth 6 and 7. The order of filling therefore matters.
    for (int i = 0; i < 8; ++i) {
      SceneObject& bar = h.Make("Barriers/B" + std::to_string(i));
      bars[static_cast<std::size_t>(i)] = &Animated(bar, def);
      trains->Prop.push_back(&bar);
    }
    const char* tags[] = {"TrainStop1", "TrainStop2", "TrainStop3",  "TrainStop4",
                          "TrainStop5", "TrainStop",  "TrainStop123"};
    for (const char* tag : tags) {
      SceneObject& v = h.Make(std::string("Track/") + tag);
      v.SetTag(tag);
      // The volumes are left where they are made, and the engine object has no box of its own
      // here, so no entry comes from physics. The tests send the entries through Enter().
      volumes[tag] = &Box(v, {2, 2, 2});
      // Closed must be child 0 and Open child 1, since Crossings() reads them by index. Both start
      // as at an open crossing.
      v.CreateChild("Closed").SetActive(false);
      v.CreateChild("Open");
    }
  }

  // at() throws for an unknown tag, so a mistyped one fails the test instead of adding a null
  // volume to the map.
  void Enter(const std::string& tag) { trains->OnTriggerEnter(*volumes.at(tag)); }
  // A barrier takes three characters: D or a dash, U or a dash, and a space. The two flags are
  // shown apart because they can both be set, as in "DU ", or both be clear, as in "-- ".
  std::string Barriers() {
    std::string s;
    for (auto* b : bars) s += std::string(b->GetBool("TrainDown") ? "D" : "-") + (b->GetBool("TrainUp") ? "U " : "- ");
    return s;
  }
  // The closed / open objects of crossings 1 to 4: "C" closed shown, "O" open shown.
  std::string Crossings() {
    std::string s;
    for (const char* tag : {"TrainStop1", "TrainStop2", "TrainStop3", "TrainStop4"}) {
      SceneObject& v = volumes.at(tag)->Object();
      s += std::string(v.Child(0).ActiveSelf() ? "C" : "-") + (v.Child(1).ActiveSelf() ? "O " : "- ");
    }
    return s;
  }

  Harness h;
  SceneObject* train = nullptr;
  AnimationController* trainRun = nullptr;
  TrainsController* trains = nullptr;
  engine::SoundPlayer* horn = nullptr;
  std::array<AnimationController*, 8> bars{};
  std::map<std::string, BoxVolume*> volumes;
};

TEST_F(Crossing, SceneStartSetsTheTrainRunning) {
  // The animation is switched off before the first frame, so only the controller's start can have
  // switched it on again.
  trainRun->SetEnabled(false);
  h.Frame();
  EXPECT_TRUE(trainRun->Enabled());
}

TEST_F(Crossing, TrackVolumesCloseAndOpenTheCrossingsInPathOrder) {
  h.Frame();
  struct Step {
    const char* tag;
    const char* barriers;
    const char* crossings;
  };
  // The steps build on each other. TrainStop2, for example, raises barriers 0 and 1 left lowered
  // by TrainStop1, lowers 2 and 3, reopens the first crossing and closes the second. TrainStop
  // clears both flags on all eight barriers, so the cycle can begin again.
  const Step steps[] = {
      {"TrainStop1", "D- D- -- -- -- -- -- -- ", "C- -O -O -O "},
      {"TrainStop2", "-U -U D- D- -- -- -- -- ", "-O C- -O -O "},
      {"TrainStop3", "-U -U -U -U D- D- -- -- ", "-O -O C- -O "},
      {"TrainStop4", "-U -U -U -U -U -U D- D- ", "-O -O -O C- "},
      {"TrainStop5", "-U -U -U -U -U -U -U -U ", "-O -O -O -O "},
      {"TrainStop", "-- -- -- -- -- -- -- -- ", "-O -O -O -O "},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tag);
    Enter(s.tag);
    EXPECT_EQ(Barriers(), s.barriers);
    EXPECT_EQ(Crossings(), s.crossings);
  }
  EXPECT_FALSE(trainRun->Enabled()) << "the train halts at the end of its path";
}

TEST_F(Crossing, HornSoundsOnlyAtTheFirstCrossing) {
  h.Frame();
  Enter("TrainStop1");
  EXPECT_TRUE(horn->IsPlaying());
  // The clip lasts 2 seconds and no time passes in this test, so without this stop the horn would
  // still be playing at the checks below.
  horn->Stop();
  for (const char* tag : {"TrainStop2", "TrainStop3", "TrainStop4", "TrainStop5", "TrainStop", "TrainStop123"}) {
    Enter(tag);
    EXPECT_FALSE(horn->IsPlaying()) << tag;
  }
}

TEST_F(Crossing, TrainStop123TouchesOnlyBarriersZeroAndThree) {
  h.Frame();
  // TrainDown is raised everywhere first, so that clearing it can be seen. Barrier 0 loses it
  // without gaining TrainUp, giving "-- ", while barrier 3 gains TrainUp and keeps TrainDown,
  // giving "DU ".
  for (auto* b : bars) b->SetBool("TrainDown", true);
  Enter("TrainStop123");
  EXPECT_EQ(Barriers(), "-- D- D- DU D- D- D- D- ");
  EXPECT_TRUE(h.Log().Contains("train barriers open"));
}

TEST_F(Crossing, AVolumeBeforeItsCrossingWasRememberedSkipsTheObjectSteps) {
  h.Frame();
  Enter("TrainStop3");  // crossing 2 never remembered
  // Barriers are found by their index and move in any case: 2 and 3 go up, 4 and 5 down. Reopening
  // the previous crossing's objects needs that crossing to have been entered, so this part is
  // skipped.
  EXPECT_EQ(Barriers(), "-- -- -U -U D- D- -- -- ");
  EXPECT_EQ(Crossings(), "-O -O C- -O ");
  Enter("TrainStop5");  // crossing 4 never remembered
  EXPECT_EQ(Crossings(), "-O -O C- -O ");
}

TEST_F(Crossing, ShortBarrierListIsSkippedNotACrash) {
  // With three barriers left, index 3 is the first one missing. TrainStop2 already needs it, and
  // TrainStop4 works on indexes 4 to 7.
  trains->Prop.resize(3);
  h.Frame();
  Enter("TrainStop2");
  Enter("TrainStop4");
  Enter("TrainStop");
  EXPECT_TRUE(h.Log().Contains("8 needed"));
  EXPECT_EQ(bars[0]->GetBool("TrainUp"), false) << "reset by TrainStop";
}

TEST_F(Crossing, HoldAtTheEndLastsFiveRealSecondsEvenWhilePaused) {
  h.Frame();
  Enter("TrainStop");
  // A time scale of 0 stops game time, but the hold counts real time: at 4.9 seconds the train
  // still stands, at 5.1 it runs.
  h.Time().timeScale = 0;
  h.Seconds(4.9);
  EXPECT_FALSE(trainRun->Enabled());
  h.Seconds(0.2);
  EXPECT_TRUE(trainRun->Enabled());
}

TEST_F(Crossing, TwoHoldsOverlapAndEachEndsOnItsOwnTime) {
  h.Frame();
  Enter("TrainStop");
  // The first hold ends 5 seconds after the start and the second at 7. The checks below fall at
  // 5.1, 6.9 and 7.2 seconds.
  h.Seconds(2);
  Enter("TrainStop");
  EXPECT_EQ(trains->RunningSequences("Nextcall"), 2);
  h.Seconds(3.1);  // the first hold ends
  EXPECT_TRUE(trainRun->Enabled());
  // The animation is switched off by hand, since the end of the first hold has switched it on and
  // the end of the second could not be seen otherwise.
  trainRun->SetEnabled(false);
  h.Seconds(1.8);
  EXPECT_FALSE(trainRun->Enabled());
  h.Seconds(0.3);  // the second hold ends
  EXPECT_TRUE(trainRun->Enabled());
  EXPECT_EQ(trains->RunningSequences("Nextcall"), 0);
}

// The whole chain: the train's own animation carries its volume into a track volume.
TEST(CrossingRun, TheMovingTrainLowersTheFirstPair) {
  Harness h;
  SceneObject& train = h.Make("Train");
  auto& run = h.Rt().GetAssets().Add<AnimatorDefinition>("run");
  engine::AnimationClip clip;
  // The train covers 100 units in 10 seconds, so 10 a second. The engine's box reaches 2 ahead and
  // the track volume starts at 29, so the front gets there after 2.7 seconds, between the two
  // checks.
  clip.length = 10;
  clip.tracks.push_back({"", engine::TrackProperty::Position, {{0, {0, 0, 0}}, {10, {100, 0, 0}}}});
  run.states.push_back({"Run", 1, clip});
  // The animation is left disabled; the controller's start sets it running on the first frame.
  Animated(train, run).SetEnabled(false);
  // A kinematic body is moved by the animation rather than by forces, and still lets the engine's
  // box set off the track volumes.
  train.Add<PhysicsBody>().isKinematic = true;
  SceneObject& engineObj = train.CreateChild("Engine");
  Box(engineObj, {4, 3, 3});
  // No horn is set here, so entering the first crossing also has to work without one.
  auto& trains = engineObj.Add<TrainsController>();
  AnimatorDefinition& def = Params(h, {"TrainDown", "TrainUp"});
  std::vector<AnimationController*> bars;
  for (int i = 0; i < 8; ++i) {
    SceneObject& bar = h.Make("Barriers/B" + std::to_string(i));
    bars.push_back(&Animated(bar, def));
    trains.Prop.push_back(&bar);
  }
  SceneObject& stop1 = h.Make("Track/One");
  stop1.SetTag("TrainStop1");
  stop1.GetTransform().SetPosition({30, 0, 0});
  Box(stop1, {2, 3, 6});
  stop1.CreateChild("Closed").SetActive(false);
  stop1.CreateChild("Open");
  h.Seconds(2.5);  // front at 27: not yet
  EXPECT_FALSE(bars[0]->GetBool("TrainDown"));
  h.Seconds(0.5);  // front at 32
  EXPECT_TRUE(bars[0]->GetBool("TrainDown"));
  EXPECT_TRUE(bars[1]->GetBool("TrainDown"));
  EXPECT_TRUE(stop1.Child(0).ActiveSelf());
}

// ---------------------------------------------------------------------------------------
// Police officer, guard, marker, gate volume

class Roadside : public ::testing::Test {
protected:
  Harness h;
  // The reference is bound to the shared state of h, so h must be declared before it.
  PlayerScriptStatics& flags = Shared(h.Rt()).PlayerScript;
};

TEST_F(Roadside, OfficerFollowsTheFlagsInOrder) {
  struct Case {
    bool policemove, policeTalk;
    bool walk, talk;
  };
  // Talk has priority over walk: with both flags up, walk must end false. With neither up, both
  // parameters are false.
  const Case cases[] = {
      {true, false, true, false},
      {true, true, false, true},  // both in one frame: talk wins
      {false, true, false, true},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh harness per case keeps the flags and animation values of one case from deciding the
    // next.
    Harness fresh;
    SceneObject& model = fresh.Make("Officer/Model");
    auto& anim = Animated(model, Params(fresh, {"walk", "talk"}));
    fresh.Add<policeman>("Officer").Character = &model;
    fresh.Make("Spot").SetTag("talk");
    Shared(fresh.Rt()).PlayerScript.policemove = c.policemove;
    Shared(fresh.Rt()).PlayerScript.policeTalk = c.policeTalk;
    fresh.Frame();
    EXPECT_EQ(anim.GetBool("walk"), c.walk) << c.policemove << c.policeTalk;
    EXPECT_EQ(anim.GetBool("talk"), c.talk) << c.policemove << c.policeTalk;
  }
}

TEST_F(Roadside, OfficerTurnsToTheTaggedObjectsEachFrame) {
  SceneObject& officer = h.Make("Officer");
  SceneObject& model = h.Make("Officer/Model");
  Animated(model, Params(h, {"walk", "talk"}));
  officer.Add<policeman>().Character = &model;
  SceneObject& bus = h.Make("BusSide");
  bus.SetTag("talk");
  bus.GetTransform().SetPosition({10, 0, 0});
  SceneObject& away = h.Make("Away");
  away.SetTag("walk");
  away.GetTransform().SetPosition({0, 0, -10});

  // The flags and tags cross over: policemove turns the officer to the object tagged "talk", here
  // at +x, and policemove1 to the one tagged "walk", at -z.
  flags.policemove = true;
  h.Frame();
  EXPECT_TRUE(engine::Near(officer.GetTransform().Forward(), {1, 0, 0}, 1e-3f));
  bus.GetTransform().SetPosition({0, 0, 10});  // looked up again each frame
  h.Frame();
  EXPECT_TRUE(engine::Near(officer.GetTransform().Forward(), {0, 0, 1}, 1e-3f));
  flags.policemove = false;
  flags.policemove1 = true;
  h.Frame();
  EXPECT_TRUE(engine::Near(officer.GetTransform().Forward(), {0, 0, -1}, 1e-3f));
}

TEST_F(Roadside, OfficerWithoutTaggedTargetsSkipsTheTurnAndSaysSoOnce) {
  SceneObject& officer = h.Make("Officer");
  officer.Add<policeman>();  // no Character either
  const engine::Quat before = officer.GetTransform().Rotation();
  flags.policemove = true;
  flags.policemove1 = true;
  flags.policeTalk = true;
  // Five frames with all three flags up would give five lines for each missing tag if the message
  // were not held back after the first. The missing Character must be tolerated in the same
  // frames.
  h.Frames(5);
  EXPECT_EQ(officer.GetTransform().Rotation(), before);
  EXPECT_EQ(h.Log().Count("no object tagged \"talk\""), 1u);
  EXPECT_EQ(h.Log().Count("no object tagged \"walk\""), 1u);
}

TEST_F(Roadside, GuardSalutesOnceTheGateStopHasBegunAndKeepsSaluting) {
  SceneObject& model = h.Make("Guard/Model");
  auto& anim = Animated(model, Params(h, {"salute"}));
  h.Add<move>("Guard").Character = &model;
  h.Frames(3);
  EXPECT_FALSE(anim.GetBool("salute"));
  flags.Move = true;
  h.Frame();
  EXPECT_TRUE(anim.GetBool("salute"));
  // The flag works as a one-way switch: lowering it again does not reset the animation parameter.
  flags.Move = false;
  h.Frame();
  EXPECT_TRUE(anim.GetBool("salute")) << "nothing lowers the hand";
}

TEST_F(Roadside, MarkerFollowsTheBusInPlayAtTheFixedHeightTurningOnlyAboutTheVertical) {
  SceneObject& bus1 = h.Make("Bus1");
  SceneObject& bus2 = h.Make("Bus2");
  bus1.GetTransform().SetPosition({5, 3, -7});
  // The first bus is pitched by 10 and rolled by 20, so the checks can tell whether the marker
  // takes over just the turn about the vertical.
  bus1.GetTransform().SetEulerAngles({10, 45, 20});
  bus2.GetTransform().SetPosition({-40, 0, 12});
  bus2.GetTransform().SetEulerAngles({0, 200, 0});
  SceneObject& marker = h.Make("Marker");
  marker.Add<TractorPoint>().Truck = {&bus1, &bus2};

  // Bus numbers count from 1, so carNumber 1 picks the first entry of Truck.
  Shared(h.Rt()).store.carNumber = 1;
  h.Frame();
  // The bus's x and z are taken over and its height of 3 is dropped for the fixed one.
  EXPECT_TRUE(engine::Near(marker.GetTransform().Position(), {5, TractorPoint::kHeight, -7}));
  EXPECT_TRUE(engine::Near(marker.GetTransform().Up(), {0, 1, 0}, 1e-4f)) << "never tilts";
  EXPECT_NEAR(marker.GetTransform().EulerAngles().y, bus1.GetTransform().EulerAngles().y, 1e-3f);

  Shared(h.Rt()).store.carNumber = 2;
  bus2.GetTransform().SetPosition({-40, 250, 12});
  h.Frame();
  // The height is written out here, so a changed kHeight is noticed; the check above uses the
  // constant and would pass with any value. The bus has been lifted to 250 to show that its own
  // height does not count.
  EXPECT_TRUE(engine::Near(marker.GetTransform().Position(), {-40, 1436.0f, 12}));
  EXPECT_NEAR(marker.GetTransform().EulerAngles().y, 200, 1e-3f);
}

TEST_F(Roadside, MarkerWithABusNumberOutsideItsArrayStaysPut) {
  SceneObject& bus1 = h.Make("Bus1");
  SceneObject& marker = h.Make("Marker");
  marker.GetTransform().SetPosition({1, 2, 3});
  marker.Add<TractorPoint>().Truck = {&bus1};
  // With one bus in the array, 0 is below the first number, 2 is one past the last, and -1 is
  // negative. The six frames together give a single log line.
  for (int car : {0, 2, -1}) {
    Shared(h.Rt()).store.carNumber = car;
    h.Frames(2);
    EXPECT_EQ(marker.GetTransform().Position(), (Vec3{1, 2, 3})) << car;
  }
  EXPECT_EQ(h.Log().Count("no bus for store.carNumber"), 1u);
}

TEST_F(Roadside, GateVolumeLetsTheBusThroughAndChangesNothing) {
  SceneObject& gate = h.Make("Gate");
  Box(gate, {6, 4, 4});
  gate.Add<gateopen>();
  SceneObject& bus = h.Make("Bus");
  bus.SetTag("Player");
  bus.GetTransform().SetPosition({0, 0, -10});
  Box(bus, {2, 2, 6}, {}, false);
  auto& body = bus.Add<PhysicsBody>();
  body.velocity = {0, 0, 10};
  // Two seconds at speed 10 take the bus from -10 to about 10. The volume covers -2 to 2, so a
  // position past 5 means that the whole bus got clear of it.
  h.Seconds(2);
  EXPECT_GT(bus.GetTransform().Position().z, 5.0f) << "the gate volume does not stop the bus";
  EXPECT_TRUE(gate.ActiveSelf());
  EXPECT_TRUE(gate.Get<BoxVolume>()->Enabled());
}

// Scene files wire the components by these names.
TEST(RoadEventTypes, AreLoadableByNameWithTheirFieldsAndOperations) {
  Harness h;
  struct Case {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> ops;
  };
  const Case cases[] = {
      {"ToolPlazaController", {"Toolpanel", "BetaVersion", "FuelBtn"}, {"ToolplazaCoins", "WatchVedio"}},
      {"TrainsController", {"Prop", "horn"}, {}},
      {"policeman", {"Character"}, {}},
      {"move", {"Character"}, {}},
      {"TractorPoint", {"Truck"}, {}},
      {"gateopen", {}, {}},
  };
  for (const Case& c : cases) {
    const engine::TypeInfo* type = engine::Types().Find(c.type);
    ASSERT_NE(type, nullptr) << c.type;
    // The field count must match exactly, so a field added to a component fails here until it is
    // listed above. Operations are checked for presence, not for number.
    EXPECT_EQ(type->fields.size(), c.fields.size()) << c.type;
    for (const char* f : c.fields) EXPECT_NE(type->Field(f), nullptr) << c.type << "." << f;
    for (const char* o : c.ops) EXPECT_NE(type->Operation(o), nullptr) << c.type << "." << o;
  }
  EXPECT_TRUE(engine::Types().Find("TrainsController")->Field("Prop")->array);
  EXPECT_TRUE(engine::Types().Find("TractorPoint")->Field("Truck")->array);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The toll road of the end-to-end scenario, played here step by step: the bus is driven by
// the vehicle package's autopilot, pays at the booth and passes the exit gate while the
// computer car waits at the closed toll lane.
class TollRoadScene : public ::testing::Test {
protected:
  // Loading happens here and not in a constructor because ASSERT returns from its function, which
  // a constructor does not allow. A fatal failure in SetUp also keeps the test body from running
  // on a half-loaded scene.
  void SetUp() override {
    const char* root = std::getenv("BUSLINE_SOURCE_DIR");
    // Without the environment variable the path is taken from the current directory, so the test
    // then has to be started in the source root.
    const std::string dir = root ? root : ".";
    const auto errors =
        engine::content::LoadSceneFileAsActive(h.Rt(), dir + "/tests/e2e/scenes/roadevents_toll.scene.json");
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(errors.empty());
  }
  SceneObject& Find(const char* path) { return h.Find(path); }
  float BusZ() { return Find("Bus").GetTransform().Position().z; }
  // This counts hidden parents too: an object that is active itself but lies under an inactive one
  // gives false.
  bool Active(const char* path) { return Find(path).ActiveInHierarchy(); }

  Harness h;
};

TEST_F(TollRoadScene, BusPaysAndDrivesThroughWhileTrafficWaitsAtTheClosedLane) {
  // 600 coins cover one toll and leave 100, so a second charge would show.
  h.Prefs().SetInt(keys::coins, 600);
  h.Frame();
  h.Call("Bus", "VehicleController", "DriveThrough", std::string("0 0 400"));
  auto& body = *Find("Bus").Get<PhysicsBody>();
  auto& car = *Find("Traffic/Car").Get<packages::TrafficCar>();
  h.Seconds(12);
  EXPECT_TRUE(body.isKinematic) << "held at the booth, at z " << BusZ();
  EXPECT_TRUE(Active("HUD/Toolpanel"));
  EXPECT_FALSE(Active("HUD/BetaVersion"));
  EXPECT_TRUE(car.holding) << "car at " << car.GetTransform().Position().z;
  EXPECT_TRUE(Find("Plaza/TollLane/Closer").Get<BoxVolume>()->Enabled());
  EXPECT_TRUE(Active("Plaza/Booth/Gate/Bar"));

  // The click goes through the scene's own wiring from the button to the toll controller, so a
  // wrong name in the scene file fails here too.
  ASSERT_TRUE(Find("HUD/Toolpanel/Pay").Get<engine::Button>()->Click());
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100);
  EXPECT_FALSE(body.isKinematic);
  h.Seconds(1);
  EXPECT_FALSE(Active("Plaza/Booth/Gate/Bar")) << "the booth opened";
  bool gateOpened = false;
  // The loop stops on the first frame with both arms gone, because the gate closes again behind
  // the bus and a check at a fixed time could miss the opening. It gives up after 8 seconds' worth
  // of frames.
  for (int i = 0; i < 60 * 8 && !gateOpened; ++i) {
    h.Frame();
    gateOpened = !Active("Plaza/Exit/Left/Arm") && !Active("Plaza/Exit/Right/Arm");
  }
  EXPECT_TRUE(gateOpened) << "bus at " << BusZ();
  EXPECT_TRUE(car.holding) << "still waiting while the bus is in the lane";
  h.Seconds(6);
  EXPECT_GT(BusZ(), 106.0f) << "the back of the bus has left the toll lane";
  EXPECT_TRUE(Active("Plaza/Exit/Left/Arm")) << "the gate closed behind the bus";
  EXPECT_FALSE(Find("Plaza/TollLane/Closer").Get<BoxVolume>()->Enabled());
  EXPECT_FALSE(car.holding);
  EXPECT_GT(car.speed, 1.0f) << "the traffic moves on";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

using testing_support::SourceDir;

// The fixture scenes of the end-to-end scenarios load without a single error.
TEST(RoadEventScenes, FixtureSceneFilesLoad) {
  for (const char* file : {"roadevents_toll", "roadevents_crossing", "roadevents_police", "parking_lot"}) {
    Harness h;
    const std::string path = SourceDir() + "/tests/e2e/scenes/" + file + ".scene.json";
    for (const auto& e : engine::content::LoadSceneFileAsActive(h.Rt(), path)) ADD_FAILURE() << e.ToString();
    // Two frames run after loading, so that the loaded components also start and update.
    h.Frames(2);
  }
}

// The crossing scene's timeline, as its scenario checks it.
TEST(RoadEventScenes, TrainStandsFiveRealSecondsAtTheEndOfItsPath) {
  Harness h;
  ASSERT_TRUE(
      engine::content::LoadSceneFileAsActive(h.Rt(), SourceDir() + "/tests/e2e/scenes/roadevents_crossing.scene.json")
          .empty());
  h.Frame();
  h.Seconds(3.5);
  EXPECT_TRUE(h.Find("Track/TrainStop1/Closed").ActiveSelf());
  EXPECT_TRUE(h.Find("Barriers/B0/Arm").ActiveSelf());
  h.Seconds(3);
  EXPECT_TRUE(h.Find("Track/TrainStop1/Open").ActiveSelf());
  EXPECT_FALSE(h.Find("Barriers/B0/Arm").ActiveSelf());
  EXPECT_TRUE(h.Find("Barriers/B2/Arm").ActiveSelf());
  // By now 21.5 seconds have passed since the first frame and the train stands in its hold at the
  // end of the path.
  h.Seconds(15);
  EXPECT_EQ(h.Log().Count("train barriers open"), 0u);
  const float x = h.Find("Train").GetTransform().Position().x;
  EXPECT_NEAR(x, 167, 1.0f) << "standing at the end-of-path stop";
  // The pause lasts 6 seconds, longer than the 5-second hold, so the hold runs out while game time
  // stands still. The train's animation follows game time, so x stays exactly the same until the
  // time scale is back at 1.
  h.Time().timeScale = 0;
  h.Seconds(6);
  EXPECT_EQ(h.Find("Train").GetTransform().Position().x, x);
  h.Time().timeScale = 1;
  h.Seconds(2);
  // This is the line logged on entering TrainStop123. It was absent during the hold, so finding it
  // once now shows that the train moved on past its stop.
  EXPECT_EQ(h.Log().Count("train barriers open"), 1u);
}

}  // namespace
}  // namespace game
