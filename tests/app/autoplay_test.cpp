// The autopilot plays a level as a player would: the small level of
// tests/e2e/scenes/autoplay_level.scene.json has a station, a paying stop, a barrier that
// opens after 60 s and the finish.
#include "app/Autoplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/GameRuntime.h"
#include "app/ScenarioActions.h"
#include "engine/anim/AnimationController.h"
#include "game/career/ControlButton.h"
#include "game/parking/GamePlayParking.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"

namespace {

// Without the variable, paths start at the working directory, so the tests must then run from the
// source root.
std::string Source() {
  const char* src = std::getenv("BUSLINE_SOURCE_DIR");
  return src ? src : ".";
}

class Autoplay : public ::testing::Test {
protected:
  // The fixed seed keeps runs repeatable, and the 5000 coins are the base of the payment sums
  // below. The bus number is set before the scene loads, as it is in play. A scene that fails to
  // load ends the test here, before its body runs.
  void SetUp() override {
    app::GameOptions o = app::QuietOptions(Source() + "/content");
    o.seed = 5;
    rt = app::MakeGameRuntime(o);
    rt->GetPrefs().SetInt(game::keys::coins, 5000);
    game::Shared(*rt).store.carNumber = 1;
    std::string why;
    ASSERT_TRUE(app::LoadSceneFile(*rt, Source() + "/tests/e2e/scenes/autoplay_level.scene.json", why)) << why;
  }

  // The limit is in seconds of play. Events pile up in one stream over repeated calls, so a test
  // that plays twice still holds the first run's text.
  app::AutoplayResult Play(int level = 0, double seconds = 200) {
    app::AutoplaySettings s;
    s.seconds = seconds;
    return app::PlayLevel(*rt, {app::AutoplayLevel::Mode::Career, level}, s, events);
  }

  // Where a text first appears in the printed events, or npos.
  std::size_t At(const char* text) const { return events.str().find(text); }

  std::unique_ptr<engine::Runtime> rt;
  std::ostringstream events;
};

TEST(AutoplayLevel, ReadsCareerAndParkingLevelsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    app::AutoplayLevel::Mode mode;
    int number;
  };
  using M = app::AutoplayLevel::Mode;
  // Career numbers run from 0 to 11 and parking numbers from 0 to 9, so 12 and 10 are the first
  // refused. In refused rows the mode and number are fillers that nothing compares.
  const Case cases[] = {
      {"career:0", true, M::Career, 0},    {"career:11", true, M::Career, 11},     {"parking:7", true, M::Parking, 7},
      {"career:12", false, M::Career, 0},  {"career:-1", false, M::Career, 0},     {"career:", false, M::Career, 0},
      {"career", false, M::Career, 0},     {"career:1x", false, M::Career, 0},     {"city:1", false, M::Career, 0},
      {"", false, M::Career, 0},           {"parking:99999", false, M::Career, 0}, {"parking:9", true, M::Parking, 9},
      {"parking:10", false, M::Career, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    auto level = app::ParseAutoplayLevel(c.text, why);
    ASSERT_EQ(level.has_value(), c.ok) << c.text;
    if (level) {
      EXPECT_EQ(level->mode, c.mode) << c.text;
      EXPECT_EQ(level->number, c.number) << c.text;
      // The name must give back the text it was parsed from.
      EXPECT_EQ(level->Name(), c.text);
    } else {
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
}

// Ties the parser's constant to the scene: a level added to one but not the other fails here.
TEST(AutoplayLevel, TheParkingLevelCountIsTheParkingScenes) {
  auto rt = app::MakeGameRuntime(app::QuietOptions(Source() + "/content"));
  rt->GetScenes().LoadNow(game::scenes::parking);
  const auto* parking = rt->FindComponent<game::GamePlayParking>();
  ASSERT_NE(parking, nullptr);
  EXPECT_EQ(parking->Level.size(), static_cast<std::size_t>(app::kParkingLevels));
}

TEST_F(Autoplay, PlaysTheLevelThroughItsButtonsInOrderAndThePaymentsAddUp) {
  const app::AutoplayResult r = Play();
  ASSERT_TRUE(r.completed) << r.why << "\n" << events.str();
  // Each event once the one before it has happened.
  const char* order[] = {"engine started", "station reached", "doors opened", "passengers boarded: 2 of 2",
                         "doors closed",   "paid stop: 500",  "waited",       "complete: CareerLevels0 = 1"};
  // Compares the first place of each text in the log, so a later repeat can't hide an event that
  // came too early.
  std::size_t last = 0;
  for (const char* e : order) {
    const std::size_t at = At(e);
    ASSERT_NE(at, std::string::npos) << e << "\n" << events.str();
    EXPECT_GE(at, last) << e << " out of order\n" << events.str();
    last = at;
  }
  EXPECT_NE(At("waited"), std::string::npos);
  // The wait must be for the barrier's bar, not for some other obstacle.
  EXPECT_NE(events.str().find("for Level0/Barrier/Bar"), std::string::npos) << events.str();
  // One HUD completes once: its reward and its own time bonus, less the stop.
  const int bonus = rt->Find("HUD")->Get<game::ControlButton>()->TimeBonus();
  EXPECT_EQ(r.coinsBefore, 5000);
  // Comes to 6500 plus the bonus. A second payment at the stop or a second reward at the finish
  // would break the sum.
  EXPECT_EQ(r.coinsAfter, 5000 - 500 + 2000 + bonus);
  EXPECT_EQ(rt->GetPrefs().GetInt(game::keys::CareerLevels(0)), 1);
  // Only the buttons the level asked for were pressed.
  EXPECT_FALSE(rt->Find("HUD/PausePanel")->ActiveInHierarchy());
  // A pause left on would show in the time scale even with its panel hidden.
  EXPECT_EQ(rt->GetTime().timeScale, 1.0f);
  // The barrier alone takes 60 s to open, so this leaves under a minute for the rest.
  EXPECT_LT(r.Seconds(), 120.0);
}

TEST_F(Autoplay, StandsShortOfASolidVolumeAndReportsItWhenItNeverGoes) {
  // With its animation off the bar never lifts, so the bus can't get past it.
  rt->Find("Level0/Barrier")->Get<engine::AnimationController>()->SetEnabled(false);  // stays shut
  // The limit is well above the 200 s checked below, so that a run which merely ran out of time
  // can't pass for one that gave up.
  const app::AutoplayResult r = Play(0, 300);
  ASSERT_FALSE(r.completed);
  EXPECT_NE(r.why.find("blocked"), std::string::npos) << r.why;
  EXPECT_NE(r.why.find("Level0/Barrier/Bar"), std::string::npos) << r.why;
  EXPECT_LT(r.Seconds(), 200.0) << "gave up long before the limit";
  // The front is taken as 5.5 ahead of the bus's position along z. It must end between 120 and
  // 133.75, which puts the position between 114.5 and 128.25.
  const float front = rt->Find("Bus")->GetTransform().Position().z + 5.5f;
  EXPECT_LT(front, 135 - 0.25f - 1.0f) << "stopped before the bar, not against it";
  EXPECT_GT(front, 120.0f) << "stopped near it";
}

TEST_F(Autoplay, APanelThatCannotBeAnsweredFailsTheRunWithTheReason) {
  // Replaces the 5000 from the set-up, leaving the player 200 short.
  rt->GetPrefs().SetInt(game::keys::coins, 300);  // the stop costs 500
  const app::AutoplayResult r = Play();
  ASSERT_FALSE(r.completed);
  EXPECT_NE(r.why.find("HUD/CoinPanel/Pay"), std::string::npos) << r.why;
  EXPECT_NE(r.why.find("coins 300"), std::string::npos) << r.why;
  // A failed run must not mark the level as done.
  EXPECT_EQ(rt->GetPrefs().GetInt(game::keys::CareerLevels(0)), 0);
}

TEST_F(Autoplay, ALevelWithoutItsGroupOrRouteIsReportedAtOnce) {
  // The scene lists one level, so index 1 is the first without a group.
  app::AutoplayResult r = Play(1);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.why.find("Bus:PlayerScript.levels has 1 entries; none for level 1"), std::string::npos) << r.why;
  // The route is looked up by name, so renaming it hides it while its waypoints stay in place.
  rt->Find("Level0/Route")->SetName("Path");
  r = Play(0);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.why.find("no Route with waypoints under Level0"), std::string::npos) << r.why;
  // Counts the second run only: it must end before any real driving.
  EXPECT_LT(r.frames, 10);
}

}  // namespace
