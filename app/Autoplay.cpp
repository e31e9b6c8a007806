/*
 * Plays one level from start to finish with nobody at the controls and reports how it went.
 * RunAutoplay builds a runtime, passes through the main menu into the level and hands over to
 * Player, whose Play loop runs a game frame, looks for a result, answers waiting buttons and then
 * checks that the bus is getting somewhere. Game time is counted in frames, so the limits do not
 * depend on the machine's speed. Player starts the bus's autopilot on the level's Route, holds it
 * while a button waits and stops it at the end.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Headless.h"
#include "app/ScenarioActions.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/career/PlayerControl.h"
#include "game/career/PlayerScript.h"
#include "game/parking/GamePlayParking.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/vehicle/VehicleController.h"

namespace app {

namespace {

constexpr float kCruiseCareer = 40;  // km/h on the open road
constexpr float kCruiseParking = 14;
constexpr float kWalkingPace = 6;         // km/h towards a point tagged "Slow"
constexpr double kStandingKmh = 1;        // below this the bus counts as standing
constexpr double kPressAfterSeconds = 3;  // a rolling bus gets its button pressed anyway
constexpr double kRepressSeconds = 1;     // a button that stays is pressed again
constexpr int kMostPresses = 5;           // then it counts as doing nothing
constexpr double kBlockedLimit = 90;      // seconds standing before one obstacle
constexpr double kStuckLimit = 20;        // seconds standing with nothing holding the bus
constexpr double kHeldLimit = 60;         // seconds held with no button to press
constexpr double kRouteEndLimit = 15;     // seconds at the route's end without a result

// What a button does, by the operation its click calls.
enum class Action { None, EngineStart, DoorOpen, DoorClose, PayStop, Refuel, PayToll };

const char* ActionName(Action a) {
  switch (a) {
    case Action::EngineStart: return "engine start";
    case Action::DoorOpen: return "door open";
    case Action::DoorClose: return "door close";
    case Action::PayStop: return "pay at the stop";
    case Action::Refuel: return "pay for fuel";
    case Action::PayToll: return "pay the toll";
    case Action::None: break;
  }
  return "none";
}

// Reads a button by the class its click targets and the operation it calls. A binding without a
// target, or with a pair not listed here, gives None. ControlButton's ButtonFunction needs the
// argument "EngineStart"; for GamePlayParking the argument is not looked at.
Action ActionOf(const engine::OpBinding& b) {
  if (!b.target) return Action::None;
  const std::string& type = b.target->Type().name;
  const std::string* arg = std::get_if<std::string>(&b.arg);
  if (type == "ControlButton") {
    if (b.op == "ButtonFunction" && arg && *arg == "EngineStart") return Action::EngineStart;
    if (b.op == "coinpnlbtn") return Action::PayStop;
    if (b.op == "fuelpnlbtn") return Action::Refuel;
  } else if (type == "GamePlayParking" && b.op == "ButtonFunction") {
    return Action::EngineStart;
  } else if (type == "Game") {
    if (b.op == "DoorOpen") return Action::DoorOpen;
    if (b.op == "DoorClose") return Action::DoorClose;
  } else if (type == "ToolPlazaController" && b.op == "ToolplazaCoins") {
    return Action::PayToll;
  }
  return Action::None;
}

std::string Where(engine::Vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "[%.1f, %.1f, %.1f]", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

template <class T>
void Collect(engine::SceneObject& o, std::vector<T*>& out) {
  for (T* t : o.GetAll<T>()) out.push_back(t);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(o.Child(i), out);
}

// Searches the active scene before the kept one, so where a caller takes the first match, the
// active scene wins.
template <class T>
std::vector<T*> AllOf(engine::Runtime& rt) {
  std::vector<T*> out;
  for (engine::Scene* s : {&rt.ActiveScene(), &rt.KeptScene()})
    for (std::size_t i = 0; i < s->RootCount(); ++i) Collect(s->Root(i), out);
  return out;
}

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

bool Usable(const engine::Button& b) {
  return b.Object().ActiveInHierarchy() && b.Enabled() && b.interactable && !b.IsDestroyPending();
}

// Climbs from the object to its root. The rfind at position 0 is a prefix test, so "TrainStop" and
// "TrainStop2" both match; a null object gives false.
bool NearCrossing(const engine::SceneObject* o) {
  for (; o; o = o->Parent())
    if (o->Tag().rfind("TrainStop", 0) == 0) return true;
  return false;
}

// One level being played.
class Player {
public:
  Player(engine::Runtime& rt, const AutoplayLevel& level, const AutoplaySettings& settings, std::ostream& out)
      : rt_(rt), level_(level), settings_(settings), out_(out), shared_(game::Shared(rt)) {}

  AutoplayResult Play() {
    // Read before the first frame, so coins that move while the level sets itself up count in the
    // final sum too.
    result_.coinsBefore = rt_.GetPrefs().GetInt(game::keys::coins);
    scene_ = &rt_.ActiveScene();
    // The level sets itself up at its scene start.
    Frames(2);
    if (!Setup()) return Finish(false);
    // Rounded, not cut, because a frame time held as a float is seldom exact: at 1/60 s the
    // division for 600 s can land just under 36000. The two set-up frames count against the limit
    // as well.
    const auto limit = static_cast<long long>(std::llround(settings_.seconds / kHeadlessFrameTime));
    while (!done_) {
      if (result_.frames >= limit) {
        Fail("the time limit of " + Number(settings_.seconds) + " s ran out " + Progress());
        break;
      }
      Frames(1);
      // Compared by address. Outcome, Buttons and Watch work on pointers that Setup gathered, so a
      // scene change ends the run before they are called.
      if (&rt_.ActiveScene() != scene_) {
        Fail("the scene changed to \"" + rt_.GetScenes().ActiveName() + "\"");
        break;
      }
      if (Outcome()) break;
      // Has to come before Watch, which reads waiting_: a bus standing for a button is then not
      // counted as held or stuck. A failure in here sets done_, and Watch returns at once.
      Buttons();
      Watch();
    }
    return Finish(result_.completed);
  }

private:
  struct Seen {
    engine::Button* button = nullptr;
    Action action = Action::None;
  };

  double Now() const { return static_cast<double>(result_.frames) * kHeadlessFrameTime; }
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
  }
  void Event(const std::string& text) {
    char at[32];
    std::snprintf(at, sizeof at, "  [%6.1f s] ", Now());
    out_ << at << text << "\n";
  }

  void Frames(int n) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < n; ++i) {
      if (settings_.frame)
        settings_.frame(rt_, kHeadlessFrameTime);
      else
        rt_.Frame(kHeadlessFrameTime);
      ++result_.frames;
      if (settings_.paced) {
        // The clock starts once the first frame is done. Waking times are counted from that start,
        // not from the last frame, so a slow frame is made up later: at 1/60 s, frame 120 is
        // followed by a sleep until 2 s after the start.
        if (result_.frames == 1) paceStart_ = Clock::now();
        std::this_thread::sleep_until(
            paceStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Now())));
      }
    }
  }

  // Records the reason but does not interrupt the caller, so callers return straight after it; a
  // second call would replace the first reason.
  void Fail(const std::string& why) {
    result_.why = why;
    done_ = true;
  }

  AutoplayResult Finish(bool completed) {
    result_.completed = completed;
    result_.coinsAfter = rt_.GetPrefs().GetInt(game::keys::coins);
    if (vehicle_ && vehicle_->IsActiveAndEnabled()) vehicle_->StopAutopilot();
    return result_;
  }

  // Where on the route the bus is, for failure reports.
  std::string Progress() const {
    if (!vehicle_) return {};
    // The next point's index equals the number already passed. It is capped at the size, so at the
    // end of a 12 point route the text reads "12 of 12" and names no next point.
    const std::size_t next = std::min(vehicle_->AutopilotNextPoint(), points_.size());
    std::string s = "with the bus at " + Where(vehicle_->GetTransform().Position()) + ", " + std::to_string(next) +
                    " of " + std::to_string(points_.size()) + " Route points passed";
    if (next < points_.size()) s += " (next: " + pointPaths_[next] + " " + Where(points_[next]) + ")";
    return s;
  }

  bool Setup() {
    engine::SceneObject* group = nullptr;
    if (level_.mode == AutoplayLevel::Mode::Career) {
      // The bus in play: the HUD's entry for the store's bus, else the active mission handler.
      auto huds = AllOf<game::ControlButton>(rt_);
      for (game::ControlButton* hud : huds) {
        // carNumber counts from 1, so bus 1 is Truck[0]. With 0 the index is -1, no entry is taken
        // and FindComponent below supplies the bus instead.
        const long long i = static_cast<long long>(shared_.store.carNumber) - 1;
        if (i >= 0 && i < static_cast<long long>(hud->Truck.size()) && hud->Truck[static_cast<std::size_t>(i)])
          if (auto* m = hud->Truck[static_cast<std::size_t>(i)]->Get<game::PlayerScript>();
              m && m->IsActiveAndEnabled()) {
            mission_ = m;
            break;
          }
      }
      if (!mission_) mission_ = rt_.FindComponent<game::PlayerScript>();
      if (!mission_)
        return Fail("no active PlayerScript (the bus) in scene \"" + rt_.GetScenes().ActiveName() + "\""), false;
      huds_ = huds;
      if (huds_.empty()) return Fail("no ControlButton (the HUD) in the scene"), false;
      const auto n = static_cast<std::size_t>(level_.number);
      // A negative number becomes a huge one in the cast, so this test covers both ends of the
      // range.
      if (n >= mission_->levels.size() || !mission_->levels[n])
        return Fail(mission_->Object().Path() + ":PlayerScript.levels has " + std::to_string(mission_->levels.size()) +
                    " entries; none for level " + std::to_string(level_.number)),
               false;
      group = mission_->levels[n];
      bus_ = &mission_->Object();
    } else {
      for (game::GamePlayParking* p : AllOf<game::GamePlayParking>(rt_))
        if (!p->Level.empty()) {
          // Those with levels are all kept, since Outcome accepts the completion panel of any of
          // them; the first supplies the bus and the level group.
          parkings_.push_back(p);
          if (!parking_) parking_ = p;
        }
      if (!parking_)
        return Fail("no GamePlayParking with levels in scene \"" + rt_.GetScenes().ActiveName() + "\""), false;
      const auto n = static_cast<std::size_t>(level_.number);
      if (n >= parking_->Level.size() || !parking_->Level[n])
        return Fail(parking_->Object().Path() + ":GamePlayParking.Level has " + std::to_string(parking_->Level.size()) +
                    " entries; none for parking level " + std::to_string(level_.number)),
               false;
      if (parking_->Bus.empty() || !parking_->Bus[0])
        return Fail(parking_->Object().Path() + ":GamePlayParking.Bus has no bus"), false;
      group = parking_->Level[n];
      bus_ = parking_->Bus[0];
    }
    vehicle_ = bus_->Get<packages::VehicleController>();
    body_ = bus_->Get<engine::PhysicsBody>();
    if (!vehicle_ || !body_) return Fail("the bus " + bus_->Path() + " has no VehicleController or PhysicsBody"), false;
    engine::SceneObject* route = group->FindChild("Route");
    if (!route || route->ChildCount() == 0) return Fail("no Route with waypoints under " + group->Path()), false;
    for (std::size_t i = 0; i < route->ChildCount(); ++i) {
      engine::SceneObject& p = route->Child(i);
      // The three lists run in step: index i is the same waypoint in each, in child order.
      points_.push_back(p.GetTransform().Position());
      speeds_.push_back(p.CompareTag("Slow") ? kWalkingPace : 0.0f);
      pointPaths_.push_back(p.Path());
    }
    // Gathered once for the whole run; Buttons tests on each frame which of them can be pressed. A
    // button made later would not be seen.
    buttons_ = AllOf<engine::Button>(rt_);
    out_ << "  level " << level_.Name() << ": " << group->Path() << ", bus " << bus_->Path() << ", " << points_.size()
         << " Route points, " << result_.coinsBefore << " coins\n";
    return true;
  }

  // The level's result, once it shows.
  bool Outcome() {
    if (level_.mode == AutoplayLevel::Mode::Career) {
      // Fail panels are looked at first, so a run showing both a fail and a complete panel counts
      // as failed.
      for (game::ControlButton* hud : huds_)
        if (Shown(hud->failpnl)) return Fail("the fail panel " + hud->failpnl->Path() + " shows " + Progress()), true;
      bool complete = false;
      for (game::ControlButton* hud : huds_) complete = complete || Shown(hud->completepanel);
      if (!complete) return false;
      const std::string key = game::keys::CareerLevels(level_.number);
      Event("complete: " + key + " = " + std::to_string(rt_.GetPrefs().GetInt(key)));
      if (rt_.GetPrefs().GetInt(key) != 1) return Fail("the complete panel shows but " + key + " is not 1"), true;
      return CheckCareerCoins(), true;
    }
    if (shared_.GamePlayParking.isFailed) return Fail("the level failed (three hits) " + Progress()), true;
    if (!shared_.GamePlayParking.isCompleted) return false;
    if (!reportedFinish_) Event("finish reached; waiting for the completion panel");
    reportedFinish_ = true;
    // The flag can be set before the panel opens. Until it does the run goes on, and Watch's
    // limits, such as the 15 s at the route's end, still apply.
    bool panel = false;
    for (game::GamePlayParking* p : parkings_)
      panel = panel || (p->Panel.size() > game::GamePlayParking::kCompletePanel &&
                        Shown(p->Panel[game::GamePlayParking::kCompletePanel]));
    if (!panel) return false;
    const std::string key = game::keys::ParkingLevel(level_.number);
    Event("complete: " + key + " = " + std::to_string(rt_.GetPrefs().GetInt(key)));
    if (rt_.GetPrefs().GetInt(key) != 1) return Fail("the completion panel shows but " + key + " is not 1"), true;
    result_.completed = true;
    done_ = true;
    return true;
  }

  // The balance must be what the HUD pays: the level reward and each HUD's time bonus, once
  // for each HUD the finish or the drop point calls, less what was paid on the way.
  void CheckCareerCoins() {
    const int after = rt_.GetPrefs().GetInt(game::keys::coins);
    // Adding back what was paid leaves the income: 500 before, 30 paid and 1470 after give 1470 -
    // 500 + 30 = 1000 earned.
    const int earned = after - result_.coinsBefore + spent_;
    const int lvl = shared_.MenuScene.LevelNo;
    const int reward = lvl >= 0 && lvl < static_cast<int>(std::size(game::ControlButton::kLevelRewards))
                           ? game::ControlButton::kLevelRewards[lvl]
                           : 0;
    // Two candidate pairs of HUDs; the check passes if the sum of either pair matches earned
    // exactly.
    std::vector<std::pair<game::ControlButton*, game::ControlButton*>> callers{{mission_->CB, mission_->CB2}};
    if (auto* drop = bus_->Get<game::PlayerControl>()) callers.emplace_back(drop->game, drop->game2);
    std::string paid;
    for (auto [a, b] : callers) {
      int expected = 0, bonus = 0;
      for (game::ControlButton* hud : {a, b})
        if (hud) {
          // Each HUD of a pair pays the reward: with a reward of 200 and bonuses of 30 and 40,
          // expected is 230 + 240 = 470. A null HUD adds nothing.
          expected += reward + hud->TimeBonus();
          bonus += hud->TimeBonus();
        }
      if (expected == earned) {
        Event("coins: " + std::to_string(result_.coinsBefore) + " before, " + std::to_string(after) +
              " after (level reward " + std::to_string(reward) + (a && b ? " twice" : "") + ", time bonus " +
              std::to_string(bonus) + ", paid " + std::to_string(spent_) + ")");
        result_.completed = true;
        done_ = true;
        return;
      }
      paid += (paid.empty() ? "" : " or ") + std::to_string(expected);
    }
    Fail("the coins are off: " + std::to_string(result_.coinsBefore) + " before, " + std::to_string(spent_) +
         " paid, " + std::to_string(after) + " after, so " + std::to_string(earned) + " earned where the HUD pays " +
         paid);
  }

  // Presses what the game asks for; holds the bus while a button waits for an answer.
  void Buttons() {
    Seen wanted;
    for (engine::Button* b : buttons_) {
      if (!Usable(*b)) continue;
      for (const engine::OpBinding& binding : b->onClick) {
        Action a = ActionOf(binding);
        if (a == Action::EngineStart && engineStarted_) a = Action::None;
        // While fuelfull is set the fuel button is passed over, so it is not pressed twice for one
        // filling. Watch takes the flag's clearing as the end of refuelling.
        if (a == Action::Refuel && shared_.ControlButton.fuelfull) a = Action::None;
        // The order of the Action enum is the priority: with door close and toll both showing,
        // door close wins as the smaller value. On a tie the earlier button in buttons_ stays. A
        // new action has to be placed in the enum with this in mind.
        if (a != Action::None && (wanted.action == Action::None || a < wanted.action)) wanted = {b, a};
      }
    }
    // A new button or a new action starts afresh, with its own waiting time and press count. The
    // very early lastPress_ lets the first press through the repeat check.
    if (wanted.action != waiting_.action || wanted.button != waiting_.button) {
      waiting_ = wanted;
      waitingSince_ = Now();
      presses_ = 0;
      lastPress_ = -1e9;
      if (wanted.action != Action::None) Appeared(wanted.action);
    }
    // Engine start ranks first among the actions, so getting here means no such button shows. The
    // game has 5 s to bring one up.
    if (!engineStarted_ && wanted.action != Action::EngineStart) {
      if (Now() > 5) Fail("no engine start button shows (a Button calling ButtonFunction \"EngineStart\")");
      return;
    }
    if (wanted.action == Action::None) {
      vehicle_->HoldAutopilot(false);
      return;
    }
    if (wanted.action != Action::EngineStart) vehicle_->HoldAutopilot(true);
    // A kinematic body counts as standing whatever its speed reads; fabs lets a negative speed
    // count as movement.
    const bool standing = body_->isKinematic || std::fabs(vehicle_->Speed()) < kStandingKmh;
    // The engine button waits for 0.5 s of game time. For the others, take a button that appears
    // at 10.0 s with the bus at 8 km/h: it is pressed once the speed is under 1 km/h, or just
    // after 13.0 s if the bus still rolls.
    const bool ready =
        wanted.action == Action::EngineStart ? Now() >= 0.5 : standing || Now() - waitingSince_ > kPressAfterSeconds;
    if (!ready || Now() - lastPress_ < kRepressSeconds) return;
    // Presses come about 1 s apart, so the fifth falls about 4 s after the first and the run fails
    // about a second later. Had the button gone or changed, presses_ would have been reset.
    if (presses_ >= kMostPresses)
      return Fail("pressing " + wanted.button->Object().Path() + " (" + ActionName(wanted.action) + ") " +
                  std::to_string(kMostPresses) + " times changed nothing; coins " +
                  std::to_string(rt_.GetPrefs().GetInt(game::keys::coins)));
    Press(wanted);
  }

  void Appeared(Action a) {
    if (a == Action::DoorOpen) Event("station reached: the door button shows");
    if (a == Action::DoorClose)
      Event("passengers boarded: " + std::to_string(shared_.Pickup.num) + " of " +
            std::to_string(shared_.Pickup.totalPassenger));
    if (a == Action::PayStop) Event("paying stop: the coin panel shows");
    if (a == Action::Refuel) Event("the fuel panel shows (tank " + Number(shared_.fuelbar.health) + ")");
    if (a == Action::PayToll) Event("toll booth: the toll panel shows");
  }

  // Takes the price from the balance before and after the click, so a payment must reach the prefs
  // within the press to be counted: 120 before and 90 after means 30 paid.
  void Press(const Seen& s) {
    const int before = rt_.GetPrefs().GetInt(game::keys::coins);
    std::string why;
    ++presses_;
    lastPress_ = Now();
    if (!PressButton(s.button->Object(), why)) return Fail("cannot press " + s.button->Object().Path() + ": " + why);
    const int paid = before - rt_.GetPrefs().GetInt(game::keys::coins);
    spent_ += paid;
    const std::string left = std::to_string(rt_.GetPrefs().GetInt(game::keys::coins)) + " left";
    switch (s.action) {
      case Action::EngineStart:
        engineStarted_ = true;
        Event("engine started (" + s.button->Object().Path() + ")");
        vehicle_->StartAutopilot(
            {points_, speeds_, level_.mode == AutoplayLevel::Mode::Career ? kCruiseCareer : kCruiseParking, true});
        break;
      case Action::DoorOpen: Event("doors opened"); break;
      case Action::DoorClose: Event("doors closed"); break;
      case Action::PayStop: Event("paid stop: " + std::to_string(paid) + " coins, " + left); break;
      case Action::Refuel:
        Event("paid for fuel: " + std::to_string(paid) + " coins, " + left);
        refuelling_ = true;
        break;
      case Action::PayToll: Event("toll paid: " + std::to_string(paid) + " coins, " + left); break;
      case Action::None: break;
    }
  }

  // Events the game shows without a button, and the ways a run can get stuck.
  void Watch() {
    // Before the engine starts the bus stands for good reason, and after a failure the first
    // reason must be kept.
    if (!engineStarted_ || done_) return;
    if (refuelling_ && !shared_.ControlButton.fuelfull) {
      refuelling_ = false;
      Event("refuelled (tank " + Number(shared_.fuelbar.health) + ")");
    }
    const auto& police = shared_.PlayerScript;
    if (police.policemove && !policeHeld_) {
      // Keeps the event to once per check. The flag clears when both police flags are off and the
      // drag is no longer above the held level, so a later check is reported anew.
      policeHeld_ = true;
      Event("police check: the officer walks up");
    }
    if (policeHeld_ && !police.policemove && !police.policeTalk &&
        body_->drag <= packages::VehicleController::kHeldDrag) {
      policeHeld_ = false;
      Event("police check passed");
    }
    if (police.Move && !gateSeen_) {
      gateSeen_ = true;
      Event("gate stop: the gates open");
    }

    const bool standing = std::fabs(vehicle_->Speed()) < kStandingKmh;
    const std::string& blocker = vehicle_->AutopilotBlocker();
    const bool blocked = !blocker.empty() && standing;
    // The first blocker's name and time are kept for the whole wait. If a different one takes over
    // while the bus still stands, the clock runs on under the first name.
    if (blocked && blockedBy_.empty()) {
      blockedBy_ = blocker;
      blockedSince_ = Now();
    }
    if (!blockedBy_.empty() && !blocked) {
      const double waited = Now() - blockedSince_;
      if (waited >= 0.5) {
        engine::SceneObject* o = rt_.Find(blockedBy_);
        Event((NearCrossing(o) ? "crossing waited " : "waited ") + Number(waited) + " s for " + blockedBy_);
      }
      blockedBy_.clear();
    }
    if (!blockedBy_.empty() && Now() - blockedSince_ > kBlockedLimit)
      return Fail("blocked for " + Number(kBlockedLimit) + " s by the solid volume on " + blockedBy_ + " " +
                  Progress());

    // The bus can be stopped by a kinematic body or by raised drag. With a button waiting the stop
    // is expected, so the clock below stays off.
    const bool held = body_->isKinematic || body_->drag > packages::VehicleController::kHeldDrag;
    if (held && waiting_.action == Action::None) {
      if (heldSince_ < 0) heldSince_ = Now();
      if (Now() - heldSince_ > kHeldLimit)
        return Fail("the bus is held (" +
                    std::string(body_->isKinematic ? "kinematic" : "drag " + Number(body_->drag)) + ") for " +
                    Number(kHeldLimit) + " s and no button to answer shows " + Progress());
    } else {
      heldSince_ = -1;
    }

    const bool free = !held && blocker.empty() && waiting_.action == Action::None;
    // Outcome looks first on each frame, so this fails a run only while the level has not ended: a
    // bus standing at the end since 200.0 s fails just after 215.0 s.
    if (vehicle_->AutopilotArrived() && standing) {
      if (endSince_ < 0) endSince_ = Now();
      if (Now() - endSince_ > kRouteEndLimit)
        return Fail("the Route ended at " + pointPaths_.back() + " " + Where(points_.back()) +
                    " but the level did not finish; the bus stands at " + Where(bus_->GetTransform().Position()));
    } else {
      endSince_ = -1;
    }
    if (free && standing && !vehicle_->AutopilotArrived()) {
      // A negative time means the clock is off. The 20 s must be unbroken; movement, a hold, an
      // obstacle or a button starts them again.
      if (stuckSince_ < 0) stuckSince_ = Now();
      if (Now() - stuckSince_ > kStuckLimit) return Fail("stuck " + Progress() + Contacts());
    } else {
      stuckSince_ = -1;
    }
  }

  // The solid volumes the bus touches, for a stuck report.
  std::string Contacts() const {
    std::string s;
    const auto& world = engine::PhysicsWorld::Of(rt_);
    for (engine::BoxVolume* own : bus_->GetAll<engine::BoxVolume>())
      for (engine::BoxVolume* other : world.Overlapping(*own))
        if (!other->isTrigger) s += (s.empty() ? "; touching " : ", ") + other->Object().Path();
    return s;
  }

  engine::Runtime& rt_;
  // Copies, so the run does not depend on the caller's objects; the runtime and the stream are
  // references and must outlive the Player.
  AutoplayLevel level_;
  AutoplaySettings settings_;
  std::ostream& out_;
  game::SharedState& shared_;
  AutoplayResult result_;
  engine::Scene* scene_ = nullptr;
  std::chrono::steady_clock::time_point paceStart_;
  bool done_ = false;

  game::PlayerScript* mission_ = nullptr;
  std::vector<game::ControlButton*> huds_;
  game::GamePlayParking* parking_ = nullptr;
  std::vector<game::GamePlayParking*> parkings_;
  engine::SceneObject* bus_ = nullptr;
  packages::VehicleController* vehicle_ = nullptr;
  engine::PhysicsBody* body_ = nullptr;
  std::vector<engine::Vec3> points_;
  std::vector<float> speeds_;
  std::vector<std::string> pointPaths_;
  std::vector<engine::Button*> buttons_;

  Seen waiting_;
  double waitingSince_ = 0;
  double lastPress_ = -1e9;
  int presses_ = 0;
  int spent_ = 0;
  bool engineStarted_ = false;
  bool refuelling_ = false;
  bool policeHeld_ = false;
  bool gateSeen_ = false;
  bool reportedFinish_ = false;
  std::string blockedBy_;
  double blockedSince_ = 0;
  double heldSince_ = -1;
  double endSince_ = -1;
  double stuckSince_ = -1;
};

}  // namespace

std::string AutoplayLevel::Name() const {
  return (mode == Mode::Career ? "career:" : "parking:") + std::to_string(number);
}

double AutoplayResult::Seconds() const { return static_cast<double>(frames) * kHeadlessFrameTime; }

std::optional<AutoplayLevel> ParseAutoplayLevel(std::string_view text, std::string& why) {
  const auto colon = text.find(':');
  // Without a colon, substr takes the whole text, so "career" passes as a mode and is then turned
  // down for its missing number.
  const std::string_view mode = text.substr(0, colon);
  AutoplayLevel level;
  if (mode == "career")
    level.mode = AutoplayLevel::Mode::Career;
  else if (mode == "parking")
    level.mode = AutoplayLevel::Mode::Parking;
  else {
    why = "a level is career:N or parking:N, not \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  const std::string_view digits = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  // A sign or a space is refused. The limit of 4 digits keeps the value at 9999 or less, which
  // stoi can hold; "career:0011" is level 11.
  if (digits.empty() || digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    why = "the level number in \"" + std::string(text) + "\" must be a whole number from 0";
    return std::nullopt;
  }
  level.number = std::stoi(std::string(digits));
  if (level.mode == AutoplayLevel::Mode::Career && level.number >= kCareerLevels) {
    why = "career levels are 0 to " + std::to_string(kCareerLevels - 1) + ", not " + std::to_string(level.number);
    return std::nullopt;
  }
  if (level.mode == AutoplayLevel::Mode::Parking && level.number >= kParkingLevels) {
    why = "parking levels are 0 to " + std::to_string(kParkingLevels - 1) + ", not " + std::to_string(level.number);
    return std::nullopt;
  }
  return level;
}

void EnterLevel(engine::Runtime& runtime, const AutoplayLevel& level) {
  game::SharedState& shared = game::Shared(runtime);
  if (shared.store.carNumber < 1) shared.store.carNumber = 1;
  if (level.mode == AutoplayLevel::Mode::Career) {
    // Career and parking keep their level in separate fields, LevelNumber and levelNo, which are
    // easy to mix up.
    shared.MainMenu.LevelNumber = level.number;
    runtime.GetScenes().Load(game::scenes::cityIndex);
  } else {
    shared.MainMenu.levelNo = level.number;
    runtime.GetScenes().Load(game::scenes::parkingIndex);
  }
  // Load leaves the change pending; performing it here makes the level's scene active on return,
  // which Play needs when it notes the scene to watch.
  runtime.GetScenes().PerformPendingLoad();
}

AutoplayResult PlayLevel(engine::Runtime& runtime, const AutoplayLevel& level, const AutoplaySettings& settings,
                         std::ostream& out) {
  return Player(runtime, level, settings, out).Play();
}

void EnterFromMainMenu(engine::Runtime& runtime, const AutoplayLevel& level) {
  runtime.GetScenes().LoadNow(game::scenes::MainMenu);
  for (int i = 0; i < 60; ++i) runtime.Frame(kHeadlessFrameTime);
  // Set after the menu's frames, so that what the menu writes does not replace them, and before
  // EnterLevel, which leaves the mode alone.
  game::Shared(runtime).MainMenu.mode = 0;
  game::Shared(runtime).store.carNumber = 1;
  EnterLevel(runtime, level);
}

int RunAutoplay(const AutoplayLevel& level, GameOptions options, const AutoplaySettings& settings, std::ostream& out) {
  if (!options.prefsPath) options.memoryPrefs = true;
  options.openLinks = false;
  options.echoLog = false;
  auto runtime = MakeGameRuntime(options);
  // Machine time covers the menu and the level but not the building of the runtime; game time
  // covers the level's frames alone.
  const auto machineStart = std::chrono::steady_clock::now();
  out << "autoplay " << level.Name() << "\n";
  EnterFromMainMenu(*runtime, level);
  AutoplayResult result = PlayLevel(*runtime, level, settings, out);
  for (const auto& line : runtime->GetLog().Lines())
    if (line.level == engine::LogLevel::Error) out << "  log: " << line.text << "\n";
  runtime->GetPrefs().Save();
  const double machine = std::chrono::duration<double>(std::chrono::steady_clock::now() - machineStart).count();
  char figures[160];
  std::snprintf(figures, sizeof figures, "%.1f s of game time (%lld frames, %.2f s of machine time); coins %d -> %d",
                result.Seconds(), result.frames, machine, result.coinsBefore, result.coinsAfter);
  if (result.completed)
    out << "complete: " << level.Name() << " in " << figures << "\n";
  else
    out << "FAILED: " << level.Name() << " after " << figures << ": " << result.why << "\n";
  return result.completed ? 0 : 1;
}

}  // namespace app
