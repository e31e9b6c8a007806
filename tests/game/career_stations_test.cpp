// Bus stations: the bus arrives and is held, the doors open, passengers walk in and count
// themselves, the doors close and release the bus, and the drop point completes the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "game/career/CivilianController.h"
#include "game/career/ControlButton.h"
#include "game/career/Game.h"
#include "game/career/Pickup.h"
#include "game/career/PlayerControl.h"
#include "game/career/StationDoor.h"
#include "game/career/dropCharPos.h"
#include "game/career/dropstop.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/waypoints/WaypointMover.h"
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

using testing_support::Box;

// Places a bus by setting its position, steps frames so that the overlap with a station is
// noticed, then calls DoorOpen and DoorClose directly where the player would press a button.
// Station must come before the move, because it creates the volume and adds the station to the
// door controller's list. Results are read from which objects are active, from the shared Pickup
// counters and from the body's drag: 0.05 as built, 2.0 while held, 0.01 after the doors close.
// This helper numbers its definitions with a static count, so that no two objects share an asset
// name.
AnimationController& Animated(Harness& h, SceneObject& object, const char* parameter) {
  static int count = 0;
  auto& def = h.Rt().GetAssets().Add<AnimatorDefinition>("station" + std::to_string(++count));
  def.parameters.push_back({parameter, false});
  def.states.push_back({"Idle", 1, {}});
  auto& c = object.Add<AnimationController>();
  c.controller = &def;
  return c;
}

// One bus with its door controller and HUD, and stations along the z axis: the bus stands at
// a station's z with its "Stopper" on its right side, where the passengers walk to.
class Stations : public ::testing::Test {
protected:
  // The HUD and the two side controls are made before MakeBus, which copies those pointers into
  // the bus's control, and the door animation comes last because its object is a child of the bus.
  // The bus starts at z -100, away from the stations the tests build, so nothing is triggered
  // before MoveBus.
  Stations() {
    hud = &h.Add<ControlButton>("HUD");
    hud->completepanel = &Hidden("HUD/Complete");
    left = &h.Make("HUD/Left");
    right = &h.Make("HUD/Right");
    door = &h.Add<Game>("DoorController");
    door->doorBuuton = &Hidden("HUD/OpenDoors");
    door->doorCloseButton = &Hidden("HUD/CloseDoors");
    door->rccCam = &h.Make("FollowCamera");
    door->busCam = &Hidden("BusCamera");
    door->activepassenger = &Hidden("Seated");
    bus = &MakeBus("Bus", -100);
    busBody = bus->Get<PhysicsBody>();
    door->doorAnimation = &Animated(h, bus->CreateChild("Door"), "DoorOpen");
  }

  // The object starts inactive, so finding it active later proves that the code under test showed
  // it.
  SceneObject& Hidden(std::string_view path) {
    SceneObject& o = h.Make(path);
    o.SetActive(false);
    return o;
  }
  // Both HUD pointers of the control get the one HUD, which is why the drop point tests expect a
  // double payment. The starting drag of 0.05 differs from the held and the released value, so a
  // check can tell an untouched bus from a released one.
  SceneObject& MakeBus(const std::string& name, float z) {
    SceneObject& b = h.Make(name);
    b.SetTag("Player");
    b.GetTransform().SetPosition({0, 0, z});
    auto& body = b.Add<PhysicsBody>();
    body.drag = 0.05f;
    Box(b, {2.5f, 3, 10}, false);
    auto& control = b.Add<PlayerControl>();
    control.game = hud;
    control.game2 = hud;
    control._game = left;
    control._game2 = right;
    SceneObject& stopper = b.CreateChild("Stopper");
    stopper.SetTag("Stopper");
    // With the bus at x 0 and a station's z, the stopper lies at x 2 and that z, the very point
    // Station gives its passengers as their target.
    stopper.GetTransform().SetLocalPosition({2, 0, 0});
    Box(stopper, {1, 2, 1}, true);
    return b;
  }
  // A station at z with `passengers` waiting to the right of the road.
  Pickup& Station(const std::string& name, float z, int passengers, PlayerControl& forBus) {
    SceneObject& s = h.Make(name);
    s.GetTransform().SetPosition({0, 0, z});
    Box(s, {8, 4, 12}, true);
    auto& pickup = s.Add<Pickup>();
    // DoorClose finds the bus to release through a station's player, so this decides whose drag
    // changes.
    pickup._player = &forBus;
    pickup.Bus = door;
    pickup.hidesprit = {&h.Make("HUD/Arrow" + name)};
    pickup.droppoint = &Hidden("Drop" + name);
    SceneObject& target = h.Make(name + "Path/AtBus");
    target.GetTransform().SetPosition({2, 0, z});
    for (int i = 0; i < passengers; ++i) {
      SceneObject& p = h.Make(name + "People/P" + std::to_string(i));
      // Passengers wait one unit apart: with the target at x 2, P0 has 4 units to walk, P1 has 5
      // and P2 has 6, so they board one after another in the order of their numbers.
      p.GetTransform().SetPosition({6.0f + static_cast<float>(i), 0, z});
      Animated(h, p, "Walk");
      auto& mover = p.Add<packages::WaypointMover>();
      // The mover stays disabled so that nobody walks before DoorOpen enables it.
      mover.SetEnabled(false);
      mover.speed = 2;
      mover.points = {&target};
      Box(p, {0.5f, 2, 0.5f}, true);
      p.Add<CivilianController>()._game = door;
      pickup.Passenger.push_back(&p);
    }
    // Stations join the list in the order they are built, and tests rely on that order as the
    // level index.
    door->passengerpick.push_back(&pickup);
    return pickup;
  }
  PlayerControl& Control() { return *bus->Get<PlayerControl>(); }
  // Returns a reference into the shared state, so a test can preset the count as well as read it.
  PickupStatics& Counts() { return Shared(h.Rt()).Pickup; }
  // The bus jumps without driving, so callers step frames afterwards before they check anything.
  void MoveBus(float z) { bus->GetTransform().SetPosition({0, 0, z}); }

  Harness h;
  ControlButton* hud = nullptr;
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  Game* door = nullptr;
  SceneObject* bus = nullptr;
  PhysicsBody* busBody = nullptr;
};

TEST_F(Stations, ArrivingBusIsHeldAndOfferedTheDoorButton) {
  Pickup& station = Station("Station0", 0, 2, Control());
  h.Frame();
  EXPECT_EQ(Counts().num, 0);
  // The waiting number is already set while the bus is still at z -100; arriving is not needed for
  // it.
  EXPECT_EQ(Counts().totalPassenger, 2);
  MoveBus(0);
  h.Frames(2);
  EXPECT_FALSE(left->ActiveSelf());
  EXPECT_FALSE(right->ActiveSelf());
  EXPECT_TRUE(door->doorBuuton->ActiveSelf());
  EXPECT_EQ(busBody->drag, 2.0f);
  EXPECT_FALSE(station.hidesprit[0]->ActiveSelf());
  EXPECT_TRUE(station.droppoint->ActiveSelf());
}

TEST_F(Stations, AfterTheLevelsResultAStationNeitherHoldsTheBusNorOffersItsDoors) {
  Pickup& station = Station("Station0", 0, 2, Control());
  h.Frame();
  // The result comes before the bus arrives, so the drag must keep its starting 0.05 and the arrow
  // must stay visible.
  hud->complete();
  MoveBus(0);
  h.Frames(2);
  EXPECT_TRUE(left->ActiveSelf());
  EXPECT_FALSE(door->doorBuuton->ActiveSelf());
  EXPECT_EQ(busBody->drag, 0.05f);
  EXPECT_TRUE(station.hidesprit[0]->ActiveSelf());
}

TEST_F(Stations, OnlyThePlayersBusIsNoticed) {
  Pickup& station = Station("Station0", 0, 1, Control());
  // The car is never moved from its starting position, which is where the station stands, while
  // the real bus waits at z -100. Only the tag and the missing bus parts set it apart.
  SceneObject& car = h.Make("Car");
  car.SetTag("Traffic");
  car.Add<PhysicsBody>();
  Box(car, {2, 2, 4}, false);
  h.Frames(3);
  EXPECT_FALSE(door->doorBuuton->ActiveSelf());
  EXPECT_FALSE(station.droppoint->ActiveSelf());
}

TEST_F(Stations, PassengersWalkInAndTheLastOneShowsTheCloseButtonThenTheDoorsRelease) {
  Pickup& station = Station("Station0", 0, 2, Control());
  // These pointers may be used only until boarding, since boarded passengers leave the scene. The
  // later checks therefore look them up by path.
  std::vector<SceneObject*> people = station.Passenger;
  MoveBus(0);
  h.Frames(2);
  door->DoorOpen();
  EXPECT_FALSE(door->doorBuuton->ActiveSelf());
  EXPECT_TRUE(door->doorAnimation->GetBool("DoorOpen"));
  EXPECT_FALSE(station.Object().ActiveSelf()) << "the station does not react again";
  EXPECT_FALSE(door->rccCam->ActiveSelf());
  EXPECT_TRUE(door->busCam->ActiveSelf());
  for (SceneObject* p : people) {
    EXPECT_TRUE(p->Get<AnimationController>()->GetBool("Walk"));
    EXPECT_TRUE(p->Get<packages::WaypointMover>()->Enabled());
  }

  // The nearer passenger is in first; the button waits for the last.
  int frames = 0;
  while (Counts().num < 1 && frames++ < 600) h.Frame();
  // The loop stops on the very frame the count reaches 1, when P1 still has a unit more to walk
  // than P0 had. Both loops share one limit of 600 frames, so a passenger who never arrives fails
  // the test instead of hanging it.
  EXPECT_EQ(Counts().num, 1);
  EXPECT_FALSE(door->doorCloseButton->ActiveSelf());
  while (Counts().num < 2 && frames++ < 600) h.Frame();
  h.Frame();
  EXPECT_EQ(Counts().num, 2);
  EXPECT_TRUE(door->doorCloseButton->ActiveSelf());
  EXPECT_TRUE(door->activepassenger->ActiveSelf());
  EXPECT_EQ(h.Rt().Find("Station0People/P0"), nullptr) << "boarded passengers leave the scene";
  EXPECT_EQ(h.Rt().Find("Station0People/P1"), nullptr);
  EXPECT_EQ(busBody->drag, 2.0f) << "still held until the doors close";

  door->DoorClose();
  EXPECT_FALSE(door->doorCloseButton->ActiveSelf());
  EXPECT_FALSE(door->doorAnimation->GetBool("DoorOpen"));
  EXPECT_TRUE(left->ActiveSelf());
  EXPECT_TRUE(right->ActiveSelf());
  // Closing the doors sets a drag of its own and does not restore the 0.05 the bus started with.
  EXPECT_EQ(busBody->drag, 0.01f);
  EXPECT_TRUE(door->rccCam->ActiveSelf());
  EXPECT_FALSE(door->busCam->ActiveSelf());
}

// The close button comes when the count equals the waiting number, not when it passes it.
TEST_F(Stations, BoardingIsCountedByEquality) {
  struct Case {
    int presetCount;  // boarded before these passengers arrive
    int passengers;
    bool closeShown;
  };
  // With two waiting, a preset of 0 counts 1, 2 and meets the total; a preset of 1 meets it at 2
  // and goes on to 3 with the button left showing; a preset of 3 counts 4, 5 and never meets it.
  // With nobody waiting the numbers are equal from the start, but no arrival brings the button up.
  for (const Case c : {Case{0, 2, true}, Case{1, 2, true}, Case{3, 2, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "preset " << c.presetCount << " passengers " << c.passengers);
    door->doorCloseButton->SetActive(false);
    // Emptying the list makes the station built below the first one again.
    door->passengerpick.clear();
    // Gives z 70, 120, 220 and 50 for the four cases, so the stations stand apart and get
    // different names.
    const float z = 50.0f * static_cast<float>(c.presetCount + 1) + 10.0f * static_cast<float>(c.passengers);
    Station("St" + std::to_string(static_cast<int>(z)), z, c.passengers, Control());
    h.Frame();
    MoveBus(z);
    h.Frames(2);
    door->DoorOpen();  // the count is this station's from here
    // The preset must follow DoorOpen, which starts the count at 0 and would wipe it out.
    Counts().num = c.presetCount;
    h.Seconds(4);
    EXPECT_EQ(Counts().num, c.presetCount + c.passengers);
    EXPECT_EQ(door->doorCloseButton->ActiveSelf(), c.closeShown);
    EXPECT_EQ(busBody->drag, 2.0f) << "the bus stays held until the doors are closed";
  }
}

// Whichever level is played, closing the doors releases the bus of the first station.
TEST_F(Stations, DoorsCloseOnTheFirstStationsBus) {
  // The other bus and its station stand far from each other and from the played bus, so neither is
  // triggered here. Only the _player link of the first station connects that bus to the doors.
  SceneObject& other = MakeBus("OtherBus", -200);
  Station("Station0", 300, 0, *other.Get<PlayerControl>());
  Station("Station1", 0, 1, Control());
  Shared(h.Rt()).MainMenu.LevelNumber = 1;
  h.Frame();
  MoveBus(0);
  h.Frames(2);
  door->DoorOpen();
  EXPECT_FALSE(door->passengerpick[1]->Object().ActiveSelf()) << "level 1's station sends its passengers";
  EXPECT_TRUE(door->passengerpick[0]->Object().ActiveSelf());
  h.Seconds(3);
  ASSERT_TRUE(door->doorCloseButton->ActiveSelf());
  door->DoorClose();
  // The other bus was never held, yet its drag goes from 0.05 to 0.01, while the bus at the open
  // doors keeps 2.0.
  EXPECT_EQ(other.Get<PhysicsBody>()->drag, 0.01f);
  EXPECT_EQ(busBody->drag, 2.0f) << "the bus actually played stays held";
}

// A level with two stations: each opens its doors onto its own passengers and counts them afresh.
TEST_F(Stations, ALaterStationOfTheLevelBoardsItsOwnPassengers) {
  Pickup& first = Station("Station0", 0, 2, Control());
  Pickup& second = Station("Station1", 100, 3, Control());
  // Station has added both, so the list is replaced. The second station can then be reached only
  // through the bus's arrival, not through the level's list.
  door->passengerpick = {&first};  // the level lists its first station only
  h.Frame();
  for (Pickup* station : {&first, &second}) {
    SCOPED_TRACE(station->Object().Path());
    std::vector<SceneObject*> people = station->Passenger;
    MoveBus(station->Object().GetTransform().Position().z);
    h.Frames(2);
    ASSERT_TRUE(door->doorBuuton->ActiveSelf());
    door->DoorOpen();
    EXPECT_FALSE(station->Object().ActiveSelf());
    // On the second round this shows a real reset, because the first station left the count at 2.
    EXPECT_EQ(Counts().num, 0);
    EXPECT_EQ(Counts().totalPassenger, static_cast<int>(people.size()));
    h.Seconds(4);
    EXPECT_EQ(Counts().num, static_cast<int>(people.size()));
    EXPECT_TRUE(door->doorCloseButton->ActiveSelf());
    door->DoorClose();
    EXPECT_EQ(busBody->drag, 0.01f);
  }
}

// The parameter is the time scale, so the same test runs at normal speed and nearly stopped.
class DropPoint : public Stations, public ::testing::WithParamInterface<float> {};

TEST_P(DropPoint, CompletesTheLevelTwoScaledSecondsAfterEachEntry) {
  const float scale = GetParam();
  // At scale 0.01 two scaled seconds last 200 real ones. Frames of 0.1 s bring that to about 2000
  // frames, each adding 0.001 scaled seconds.
  const float realFrame = scale < 1 ? 0.1f : 1.0f / 60;
  SceneObject& drop = h.Make("Drop");
  drop.SetTag("drop");
  drop.GetTransform().SetPosition({0, 0, 40});
  Box(drop, {8, 4, 4}, true);
  h.Frame(realFrame);
  h.Time().timeScale = scale;
  const int tb = hud->TimeBonus();
  MoveBus(40);
  int frames = 0;
  while (bus->Get<PlayerControl>()->RunningSequences("dropcall") == 0 && frames++ < 1000) h.Frame(realFrame);
  EXPECT_EQ(busBody->drag, 2.0f);
  // This is scaled time, taken once the sequence is seen running. The wait may exceed 2 seconds by
  // less than two frames: about 0.033 at full speed and 0.002 at scale 0.01. The small tolerance
  // below 2 allows for rounding in the summed frame times.
  const double entered = h.Time().time;
  while (!hud->completepanel->ActiveSelf() && frames++ < 100000) h.Frame(realFrame);
  const double waited = h.Time().time - entered;
  EXPECT_GE(waited, 2.0 - 1e-6);
  EXPECT_LT(waited, 2.0 + 2 * realFrame * scale);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 2 * (2000 + tb)) << "game and game2 are one HUD: paid twice";

  // Out and in again: completed again.
  MoveBus(-100);
  // Dividing by the scaled frame length covers at least 0.05 scaled seconds at either scale: three
  // or four frames at scale 1, about fifty at 0.01. With fewer, physics might not notice that the
  // bus had left, and the return would not count as a new entry.
  h.Frames(static_cast<int>(0.05f / (realFrame * scale)) + 1, realFrame);  // a few physics steps
  MoveBus(40);
  while (h.Time().time - entered < 6 && frames++ < 100000) h.Frame(realFrame);
  // Six seconds from the first entry leave room for both waits of two. Two entries, each paid
  // through two pointers to the one HUD, make four payments.
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 4 * (2000 + tb));
}

INSTANTIATE_TEST_SUITE_P(FullSpeedAndPaused, DropPoint, ::testing::Values(1.0f, 0.01f));

// Covers two arrangements: the shelter has a StationDoor that points at a separate door object,
// while the gate has only its tag and an animation controller of its own.
TEST_F(Stations, StationDoorsAndDoorVolumesStandOpenWhileTheBusIsInside) {
  SceneObject& station = h.Make("Shelter");
  station.GetTransform().SetPosition({0, 0, 20});
  Box(station, {8, 4, 4}, true);
  auto& shelterDoor = station.Add<StationDoor>();
  shelterDoor.door = &Animated(h, h.Make("Shelter/Door"), "Open");

  SceneObject& gate = h.Make("DepotGate");
  gate.SetTag("Noidea");
  gate.GetTransform().SetPosition({0, 0, 60});
  Box(gate, {8, 4, 4}, true);
  AnimationController& gateDoor = Animated(h, gate, "Open");

  for (float z : {20.0f, 60.0f}) {
    // The position picks the door to check: 20 is the shelter and 60 is the gate.
    AnimationController& d = z < 30 ? *shelterDoor.door : gateDoor;
    MoveBus(z);
    h.Frames(2);
    EXPECT_TRUE(d.GetBool("Open")) << z;
    MoveBus(-100);
    h.Frames(2);
    EXPECT_FALSE(d.GetBool("Open")) << z;
  }
}

// Three spots and two characters: they are paired by index, the third spot stays unused, and the
// mismatch is logged once.
TEST(StationProps, CharactersMoveToTheirPositionsAndAShortListMovesThoseThereAre) {
  Harness h;
  auto& mover = h.Add<dropCharPos>("Drop");
  for (int i = 0; i < 3; ++i) {
    SceneObject& spot = h.Make("Spots/S" + std::to_string(i));
    spot.GetTransform().SetPosition({static_cast<float>(i), 0, 10});
    mover.tempPos.push_back(&spot);
  }
  for (int i = 0; i < 2; ++i) {
    SceneObject& c = h.Make("People/C" + std::to_string(i));
    // The turn of 45 degrees is there to show that taking a spot's position leaves the rotation
    // alone.
    c.GetTransform().SetEulerAngles({0, 45, 0});
    mover.Char.push_back(&c);
  }
  mover.SetPosition();
  EXPECT_TRUE(engine::Near(mover.Char[0]->GetTransform().Position(), {0, 0, 10}));
  EXPECT_TRUE(engine::Near(mover.Char[1]->GetTransform().Position(), {1, 0, 10}));
  EXPECT_NEAR(mover.Char[1]->GetTransform().EulerAngles().y, 45.0f, 0.01f) << "position only";
  EXPECT_EQ(h.Log().Count("Char has 2 elements"), 1u);

  // A moving object that reaches a "dropstop" volume goes out of the scene.
  SceneObject& cart = h.Make("Cart");
  auto& body = cart.Add<PhysicsBody>();
  body.isKinematic = true;
  Box(cart, {1, 1, 1}, true);
  cart.Add<dropstop>();
  SceneObject& end = h.Make("End");
  end.SetTag("dropstop");
  end.GetTransform().SetPosition({0, 0, 30});
  Box(end, {2, 2, 2}, true);
  // Frames pass first with the cart away from the volume, so its later disappearance can only come
  // from reaching the end.
  h.Frames(3);
  EXPECT_TRUE(cart.ActiveSelf());
  // The body is moved through physics rather than by its transform, so the frames that follow are
  // needed for the move and the overlap to take effect.
  body.MovePosition({0, 0, 30});
  h.Frames(3);
  EXPECT_FALSE(cart.ActiveSelf());
}

}  // namespace
}  // namespace game
