// The career HUD: scene start, level completion and its bookkeeping, the coin and fuel panels,
// rewarded-video flags, engine and mirror commands, music, pause and the scene loads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/Listener.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/VehicleSystem.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::PhysicsBody;
using engine::SceneObject;
using engine::TextLabel;
using testing_support::Harness;

// A HUD with its panels and labels, two buses, and the four music tracks.
struct HudScene {
  // Builds the scene objects and wires them into the HUD's fields. This must happen before the
  // first frame, because scene start reads the settings and writes to these labels and players.
  explicit HudScene(Harness& harness) : h(harness) {
    hud = &h.Add<ControlButton>("HUD");
    hud->completepanel = &Hidden("HUD/Complete");
    hud->failpnl = &Hidden("HUD/Fail");
    hud->pausepnl = &Hidden("HUD/Pause");
    hud->coinpnl = &Hidden("HUD/Coin");
    hud->fuelpnl = &Hidden("HUD/Fuel");
    hud->Loadingpanel = &Hidden("HUD/Loading");
    hud->musicpanel = &Hidden("HUD/Music");
    hud->musicstopbtn = &Hidden("HUD/Music/Stopped");
    hud->musicplaybtn = &h.Make("HUD/Music/Playing");
    hud->mapbtn = &Hidden("HUD/Map");
    hud->rightmirror = &Hidden("HUD/RightMirror");
    hud->leftmirror = &Hidden("HUD/LeftMirror");
    hud->rightmirrorFrame = &Hidden("HUD/RightFrame");
    hud->leftmirrorFrame = &Hidden("HUD/LeftFrame");
    hud->lvlcoins = &Label("HUD/Complete/Reward", "scene text");
    hud->timeBonus = &Label("HUD/Complete/Bonus", "");
    hud->TotalCoins = &Label("HUD/Complete/Total", "");
    hud->Coinspnltxt = &Label("HUD/Coin/Balance", "");
    hud->fuelpnlcoins = &Label("HUD/Fuel/Balance", "");
    hud->CameraCount = &Label("HUD/CameraCount", "");
    for (int i = 0; i < 2; ++i) {
      SceneObject& bus = h.Make("Bus" + std::to_string(i + 1));
      auto& body = bus.Add<PhysicsBody>();
      // The buses start frozen with the released drag of 0.05, so a test can tell a bus that was
      // let go (no longer kinematic) or held (drag 2) from one nobody touched.
      body.isKinematic = true;
      body.drag = 0.05f;
      hud->Truck.push_back(&bus);
    }
    for (int i = 0; i < 4; ++i) {
      auto& clip = h.Rt().GetAssets().Add<engine::SoundClip>("track" + std::to_string(i));
      // Longer than the 150 scaled seconds a track is given in the background sequence, so a
      // change of clip there comes from the sequence and not from a track running out.
      clip.length = 200;
      hud->audios.push_back(&clip);
    }
    hud->musicplay = &h.Add<engine::SoundPlayer>("HUD/MusicPlayer");
    hud->clickSound = &h.Add<engine::SoundPlayer>("HUD/Click");
    auto& horn = h.Rt().GetAssets().Add<engine::SoundClip>("horn");
    horn.length = 1;
    hud->horn = &h.Add<engine::SoundPlayer>("HUD/Horn");
    hud->horn->clip = &horn;
  }
  // The object starts inactive, so a panel found active later was opened by the call under test.
  SceneObject& Hidden(std::string_view path) {
    SceneObject& o = h.Make(path);
    o.SetActive(false);
    return o;
  }
  TextLabel& Label(std::string_view path, std::string text) {
    auto& l = h.Add<TextLabel>(path);
    l.text = std::move(text);
    return l;
  }
  // Counts from zero, while store.carNumber counts from one: carNumber 2 plays Truck[1], which is
  // Body(1).
  PhysicsBody& Body(int bus) { return *hud->Truck[static_cast<std::size_t>(bus)]->Get<PhysicsBody>(); }

  // The objects are made in the harness and this struct holds only a reference and a raw pointer
  // to them. That is why a scene builder can create a HudScene as a local and let it go when it
  // returns.
  Harness& h;
  ControlButton* hud = nullptr;
};

// No frame is run here. Tests write preferences and shared state first and then call h.Frame(),
// which runs the HUD's scene start with those values in place.
class Hud : public ::testing::Test {
protected:
  Hud() : scene(h) { State().store.carNumber = 1; }
  SharedState& State() { return Shared(h.Rt()); }
  int Coins() { return h.Prefs().GetInt(keys::coins); }
  float ListenerVolume() { return engine::Listener::Of(h.Rt()).volume; }
  ControlButton& Hud_() { return *scene.hud; }

  // Must be declared before scene, since members are built in declaration order and scene's
  // constructor already makes objects in h.
  Harness h;
  HudScene scene;
};

// ---- Scene start ------------------------------------------------------------------------

TEST_F(Hud, SceneStartResetsTheEngineFlagsAppliesSettingsAndShowsTheBalance) {
  h.Prefs().SetInt(keys::coins, 1234);
  h.Prefs().SetInt(keys::Music, 1);
  // The values set from here to the frame are the opposite of what scene start should leave. The
  // time scale of 0.01 and the volume of 0 are what Pause sets, as when a scene is left while
  // paused.
  State().ControlButton.enginestart = true;
  State().ControlButton.engineSoundStart = true;
  h.Time().timeScale = 0.01f;
  engine::Listener::Of(h.Rt()).volume = 0;
  h.Frame();
  EXPECT_FALSE(State().ControlButton.enginestart);
  EXPECT_FALSE(State().ControlButton.engineSoundStart);
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  EXPECT_EQ(ListenerVolume(), 1.0f);
  EXPECT_EQ(Hud_().clickSound->volume, 1.0f) << "\"Sound\" 0 plays";
  EXPECT_EQ(Hud_().musicplay->volume, 0.0f) << "\"Music\" 1 is muted (and so is its track)";
  EXPECT_EQ(Hud_().Coinspnltxt->text, "1234");
  EXPECT_EQ(Hud_().fuelpnlcoins->text, "1234");
  EXPECT_GE(Hud_().TimeBonus(), 100);
  EXPECT_LE(Hud_().TimeBonus(), 499);
  EXPECT_EQ(State().ControlButton.Instance, &Hud_());
}

// Zero alone selects the wheel; 2 and -7 show that the test is "not zero" rather than "equal to
// one". The scheme is set to Tilt first, so neither expected result can be there by accident. The
// HUD has no panels wired, so scene start also has to cope with empty fields.
TEST(HudStart, ControlKeyZeroChoosesTheSteeringWheelAndAnyOtherTheButtons) {
  for (int control : {0, 1, 2, -7}) {
    Harness h;
    h.Prefs().SetInt(keys::Control, control);
    packages::VehicleSystem::Of(h.Rt()).controlScheme = packages::ControlScheme::Tilt;
    h.Add<ControlButton>("HUD");
    h.Frame();
    EXPECT_EQ(packages::VehicleSystem::Of(h.Rt()).controlScheme,
              control == 0 ? packages::ControlScheme::SteeringWheel : packages::ControlScheme::TouchButtons)
        << control;
  }
}

// Runs 300 fixed seeds, one harness for each. Both completions must use the bonus drawn at start:
// with a bonus of 100 and the level 0 reward of 2000, two calls give 2 * 2100 = 4200 coins.
TEST(HudStart, TheTimeBonusIsDrawnOncePerSceneStartFrom100To499) {
  std::set<int> seen;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    Harness::Options o;
    o.seed = seed;
    Harness h(std::move(o));
    auto& hud = h.Add<ControlButton>("HUD");
    h.Frames(3);
    const int tb = hud.TimeBonus();
    ASSERT_GE(tb, 100);
    ASSERT_LE(tb, 499);
    hud.complete();
    hud.complete();
    EXPECT_EQ(h.Prefs().GetInt(keys::coins), 2 * (2000 + tb)) << "both calls add the same bonus";
    seen.insert(tb);
  }
  // Drawing 300 times from 400 equally likely values gives about 211 different ones on average, so
  // 150 leaves a wide margin while still catching a narrow or constant draw. The next two checks
  // do the same for the ends of the range.
  EXPECT_GT(seen.size(), 150u) << "spread over the range";
  EXPECT_LT(*seen.begin(), 130);
  EXPECT_GT(*seen.rbegin(), 470);
}

// A HUD registers itself as soon as it is added, before a frame has run, and replaces the one
// before. On removal it may clear the pointer only if it still points to itself; otherwise the
// first HUD going would unregister the second.
TEST_F(Hud, TheLastHudToWakeIsTheInstanceAndOnlyItClearsItWhenGone) {
  auto& second = h.Add<ControlButton>("HUD2");
  EXPECT_EQ(State().ControlButton.Instance, &second);
  Hud_().Object().Destroy();
  h.Frame();
  EXPECT_EQ(State().ControlButton.Instance, &second) << "the first HUD going leaves the second registered";
  second.Object().Destroy();
  h.Frame();
  EXPECT_EQ(State().ControlButton.Instance, nullptr);
}

// ---- Completion -------------------------------------------------------------------------

TEST_F(Hud, CompletionPaysTheRewardOfMenuSceneLevelNoAndMarksMainMenuLevelNumber) {
  struct Case {
    int LevelNo;      // picks the reward
    int LevelNumber;  // picks the key
    // Zero stands for a LevelNo outside the reward table, here 10 and -1. The time bonus is still
    // paid then, and the reward label keeps the text it had.
    int reward;
    const char* rewardText;
  };
  // Except in the first row the two level numbers differ, so mixing them up fails. Row two with a
  // bonus of 100: 700 + 3500 + 100 = 4300 coins, and the completion key of level 5 is set, not
  // that of level 1.
  const Case cases[] = {
      {0, 0, 2000, "2000"},     {1, 5, 3500, "3500"},      {9, 3, 5800, "5800"},
      {10, 4, 0, "scene text"}, {-1, 11, 0, "scene text"},
  };
  h.Frame();
  const int tb = Hud_().TimeBonus();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LevelNo " << c.LevelNo << " LevelNumber " << c.LevelNumber);
    // The balance, the label and the listener volume are put back for every row, because
    // complete() adds to the first, may leave the second alone and mutes the third.
    h.Prefs().SetInt(keys::coins, 700);
    Hud_().lvlcoins->text = "scene text";
    State().MenuScene.LevelNo = c.LevelNo;
    State().MainMenu.LevelNumber = c.LevelNumber;
    engine::Listener::Of(h.Rt()).volume = 1;
    Hud_().complete();
    EXPECT_EQ(Coins(), 700 + c.reward + tb);
    EXPECT_EQ(h.Prefs().GetInt(keys::CareerLevels(c.LevelNumber)), 1);
    EXPECT_EQ(Hud_().lvlcoins->text, c.rewardText);
    EXPECT_EQ(Hud_().timeBonus->text, std::to_string(tb));
    EXPECT_EQ(Hud_().TotalCoins->text, std::to_string(700 + c.reward + tb));
    EXPECT_TRUE(Hud_().completepanel->ActiveSelf());
    EXPECT_EQ(ListenerVolume(), 0.0f);
    EXPECT_EQ(h.Time().timeScale, 1.0f) << "completing does not stop the game";
  }
  // LevelNo was 1 in the second row, but no row had LevelNumber 1, so a key for level 1 would mean
  // it was built from the wrong number.
  EXPECT_FALSE(h.Prefs().HasKey(keys::CareerLevels(1))) << "only the played levels are marked";
}

// complete() has no guard against repeats. The bus's mission handler depends on this: with one HUD
// in both its CB and CB2 fields, a single finish pays twice.
TEST_F(Hud, EachCompletionCallPaysAgain) {
  h.Frame();
  const int tb = Hud_().TimeBonus();
  Hud_().complete();
  EXPECT_EQ(Coins(), 2000 + tb);
  Hud_().complete();
  EXPECT_EQ(Coins(), 2 * (2000 + tb));
  EXPECT_EQ(Hud_().TotalCoins->text, std::to_string(2 * (2000 + tb)));
}

// The reward comes from MenuScene.LevelNo, which is left alone here, so it is still 2000. Only the
// completion key depends on LevelNumber, and for a negative one it is replaced by a log line.
TEST_F(Hud, ANegativeLevelNumberPaysButMarksNoKey) {
  State().MainMenu.LevelNumber = -2;
  h.Frame();
  Hud_().complete();
  EXPECT_EQ(Coins(), 2000 + Hud_().TimeBonus());
  EXPECT_TRUE(h.Log().Contains("level number -2 has no completion key"));
}

// ---- Next, restart, home ------------------------------------------------------------------

class HudLoads : public ::testing::TestWithParam<float> {};

// "next" waits one scaled second, raises the level and reloads the career scene; after the
// last level it returns to the menu.
TEST_P(HudLoads, NextWaitsOneScaledSecondThenLoadsTheNextLevelOrTheMenuAfterTheLast) {
  const float scale = GetParam();
  // Level 3 has a successor; 11 is the last level and leads to the menu.
  for (int level : {3, 11}) {
    Harness h;
    // Runs again at each load of the scene, so the reloaded city gets a new HUD. The HudScene
    // itself is gone when the builder returns, hence the search for the component further down.
    auto build = [&h](engine::Scene&) { HudScene s(h); };
    h.DefineScene(std::string(scenes::city), build);
    h.DefineScene(std::string(scenes::MainMenu), [](engine::Scene&) {});
    h.Load(scenes::city);
    Shared(h.Rt()).MainMenu.LevelNumber = level;
    h.Frame();
    // Has to come after the frame above, because scene start sets the time scale back to 1.
    h.Time().timeScale = scale;
    auto* hud = h.Rt().FindComponent<ControlButton>();
    ASSERT_NE(hud, nullptr);
    hud->next();
    EXPECT_TRUE(hud->Loadingpanel->ActiveSelf());
    EXPECT_FALSE(hud->completepanel->ActiveSelf());
    const double start = h.Time().time;
    // Loading the city from the city leaves the active name unchanged, so the load count is what
    // shows that a load happened. The loop gives up after 5 scaled seconds, so a missing load
    // fails the checks instead of hanging the test.
    const int loads = h.Rt().GetScenes().LoadCount();
    while (h.Rt().GetScenes().LoadCount() == loads && h.Time().time - start < 5) h.Frame(scale < 1 ? 0.1f : 1.0f / 60);
    const double waited = h.Time().time - start;
    EXPECT_GE(waited, 1.0 - 1e-6) << "level " << level;
    // Two frames of slack. Paused, a 0.1 s frame at scale 0.01 is 0.001 scaled seconds, so the
    // limit is 1.002; at full speed it is about 1.033. Paused, the wait takes about 100 real
    // seconds, which is why the longer frame is used there.
    EXPECT_LT(waited, 1.0 + 2 * (scale < 1 ? 0.001 : 1.0 / 60)) << "level " << level;
    // The number is raised after the last level too, so the menu is entered with LevelNumber 12.
    EXPECT_EQ(Shared(h.Rt()).MainMenu.LevelNumber, level + 1);
    EXPECT_EQ(h.Rt().GetScenes().ActiveName(), level == 11 ? scenes::MainMenu : scenes::city);
  }
}

INSTANTIATE_TEST_SUITE_P(FullSpeedAndPaused, HudLoads, ::testing::Values(1.0f, 0.01f));

TEST(HudLoadsAtOnce, HomeSetsTheMainFlagAndRestartReloadsTheActiveScene) {
  Harness h;
  h.DefineScene(std::string(scenes::city), [&h](engine::Scene&) { HudScene s(h); });
  h.DefineScene(std::string(scenes::MainMenu), [](engine::Scene&) {});
  h.Load(scenes::city);
  h.Frame();
  auto* hud = h.Rt().FindComponent<ControlButton>();
  engine::Listener::Of(h.Rt()).volume = 0;
  const int loads = h.Rt().GetScenes().LoadCount();
  hud->restart();
  // Checked before the next frame, since the reloaded scene's start would also set the volume to 1
  // and hide a restart() that does not.
  EXPECT_EQ(engine::Listener::Of(h.Rt()).volume, 1.0f);
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().LoadCount(), loads + 1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), scenes::city);

  // The reload replaced the HUD, so the old pointer must not be used any more.
  hud = h.Rt().FindComponent<ControlButton>();
  hud->Home();
  h.Frame();
  EXPECT_TRUE(Shared(h.Rt()).ControlButton.main);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), scenes::MainMenu);
}

// ---- Coin and fuel panels -----------------------------------------------------------------

TEST_F(Hud, PayingPanelsTakeExactly500AndRefuseAtOneCoinLess) {
  struct Case {
    int balance;
    bool pays;
  };
  h.Frame();
  // With the price at 500 these leave 0, 499 (refused) and 1 coin.
  for (const Case c : {Case{500, true}, Case{499, false}, Case{501, true}}) {
    SCOPED_TRACE(c.balance);
    // The stop's coin panel.
    h.Prefs().SetInt(keys::coins, c.balance);
    // A marker text, to show that a refusal does not write the label. The label is compared before
    // a frame runs, because the next frame would show the stored balance in any case.
    Hud_().Coinspnltxt->text = "before";
    Hud_().coin();
    Hud_().coinpnlbtn();
    EXPECT_EQ(Coins(), c.pays ? c.balance - 500 : c.balance);
    EXPECT_EQ(Hud_().coinpnl->ActiveSelf(), !c.pays);
    EXPECT_EQ(Hud_().Coinspnltxt->text, c.pays ? std::to_string(c.balance - 500) : "before");
    // A refused payment leaves the panel open, so it is closed by hand before the next row.
    Hud_().coinpnl->SetActive(false);

    // The fuel panel.
    h.Prefs().SetInt(keys::coins, c.balance);
    // Reset for each row; otherwise the true left by the 500 row would make the refused 499 row
    // look paid.
    State().ControlButton.fuelfull = false;
    Hud_().fuelpnlcoins->text = "before";
    Hud_().fuel();
    Hud_().fuelpnlbtn();
    EXPECT_EQ(Coins(), c.pays ? c.balance - 500 : c.balance);
    EXPECT_EQ(State().ControlButton.fuelfull, c.pays);
    EXPECT_EQ(Hud_().fuelpnlcoins->text, c.pays ? std::to_string(c.balance - 500) : "before");
    EXPECT_TRUE(Hud_().fuelpnl->ActiveSelf()) << "the refuel, not the payment, closes the fuel panel";
  }
}

// Every coin label shows the stored balance on the next frame, whoever changed it: a toll, the
// other HUD, or a stop paid after the level-complete panel was drawn.
TEST_F(Hud, CoinLabelsFollowTheBalance) {
  h.Prefs().SetInt(keys::coins, 3000);
  h.Frame();
  EXPECT_EQ(Hud_().fuelpnlcoins->text, "3000");
  h.Prefs().SetInt(keys::coins, 2500);  // a toll paid at a booth
  h.Frame();
  EXPECT_EQ(Hud_().fuelpnlcoins->text, "2500");
  EXPECT_EQ(Hud_().Coinspnltxt->text, "2500");
  EXPECT_EQ(Hud_().TotalCoins->text, "") << "the total shows only once the level is complete";
  Hud_().complete();
  // With a bonus of 100 this is 4600. complete() writes the total itself, so it is right before a
  // frame has run; after the stop's 500 the next frame brings all three labels to 4100.
  const int total = 2500 + 2000 + Hud_().TimeBonus();
  EXPECT_EQ(Hud_().TotalCoins->text, std::to_string(total));
  h.Prefs().SetInt(keys::coins, total - 500);  // the stop paid on the other HUD
  h.Frame();
  EXPECT_EQ(Hud_().TotalCoins->text, std::to_string(total - 500));
  EXPECT_EQ(Hud_().Coinspnltxt->text, std::to_string(total - 500));
  EXPECT_EQ(Hud_().fuelpnlcoins->text, std::to_string(total - 500));
}

// The result is the last panel: a stop or fuel panel still open goes, and none opens after it;
// the bus keeps the drag the finish gave it, also when a refuel ends under the result.
TEST_F(Hud, AfterTheResultNoPanelOpensOverItAndTheBusStaysAsItIs) {
  for (const bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "complete" : "fail");
    // A HUD that has shown its result stays closed to other panels, so each outcome gets its own
    // harness and the fixture's HUD is not used.
    Harness run;
    HudScene scene2(run);
    ControlButton& hud = *scene2.hud;
    Shared(run.Rt()).store.carNumber = 1;
    run.Prefs().SetInt(keys::coins, 5000);
    run.Frame();
    hud.coin();
    if (completed)
      hud.complete();
    else
      hud.fail();
    EXPECT_FALSE(hud.coinpnl->ActiveSelf()) << "the open stop panel gives way to the result";
    scene2.Body(0).drag = 2;
    hud.fuel();
    hud.coin();
    EXPECT_FALSE(hud.fuelpnl->ActiveSelf());
    EXPECT_FALSE(hud.coinpnl->ActiveSelf());
    // Normally fuelclose() sets the played bus back to drag 0.05. After a result it must leave the
    // 2 in place, or the finished bus would roll on.
    hud.fuelclose();
    EXPECT_FLOAT_EQ(scene2.Body(0).drag, 2);
    EXPECT_TRUE((completed ? hud.completepanel : hud.failpnl)->ActiveSelf());
  }
}

// The second bus is played, so holding Truck[0] by mistake would show. Holding means drag 2,
// releasing means drag 0.05.
TEST_F(Hud, FuelPanelHoldsThePlayedBusAndItsCloseOperationsReleaseIt) {
  State().store.carNumber = 2;
  h.Frame();
  Hud_().fuel();
  EXPECT_TRUE(Hud_().fuelpnl->ActiveSelf());
  EXPECT_EQ(scene.Body(1).drag, 2.0f);
  EXPECT_EQ(scene.Body(0).drag, 0.05f);
  Hud_().fuelclose();
  EXPECT_FALSE(Hud_().fuelpnl->ActiveSelf());
  EXPECT_EQ(scene.Body(1).drag, 0.05f);

  // cancel releases a body on the HUD's own object, where the scene gives it one.
  auto& own = Hud_().Object().Add<PhysicsBody>();
  own.drag = 2;
  Hud_().fuel();
  engine::Listener::Of(h.Rt()).volume = 0;
  Hud_().cancel();
  EXPECT_FALSE(Hud_().fuelpnl->ActiveSelf());
  EXPECT_EQ(own.drag, 0.05f);
  EXPECT_EQ(scene.Body(1).drag, 2.0f) << "cancel leaves the played bus to fuelclose";
  EXPECT_EQ(ListenerVolume(), 1.0f);
}

// The played bus is element carNumber - 1, so 0 asks for element -1. The panel still opens, only
// the hold is skipped, and 30 calls write a single log line rather than flooding the log.
TEST_F(Hud, WithoutAStoreChoiceTheFuelPanelSkipsTheHoldAndSaysSoOnce) {
  State().store.carNumber = 0;
  h.Frame();
  for (int i = 0; i < 30; ++i) Hud_().fuel();
  EXPECT_TRUE(Hud_().fuelpnl->ActiveSelf());
  EXPECT_EQ(h.Log().Count("Truck has 2 elements, element -1 is needed"), 1u);
}

// ---- Rewarded videos ----------------------------------------------------------------------

TEST_F(Hud, RewardFlagsArePaidAndClearedOnTheNextFrame) {
  h.Frame();
  Hud_().coin();
  State().ControlButton.rewardedvideoGame = true;
  State().ControlButton.rewardedvideotool = true;
  // Setting the flags does nothing by itself; the HUD acts on them in its next frame. It also
  // clears them there, so one video is not paid again a frame later.
  EXPECT_FALSE(State().ControlButton.fuelfull);
  h.Frame();
  EXPECT_TRUE(State().ControlButton.fuelfull);
  EXPECT_FALSE(State().ControlButton.rewardedvideoGame);
  EXPECT_FALSE(State().ControlButton.rewardedvideotool);
  EXPECT_FALSE(Hud_().coinpnl->ActiveSelf()) << "the coin panel closes free of charge";
}

TEST_F(Hud, WatchingAVideoSetsTheRequestFlagAndAFinishedVideoPaysOnTheNextFrame) {
  // Without a manager the flags are still set and nothing else happens.
  h.Frame();
  // Both request flags are raised here with no manager to answer them, and the test does not lower
  // them before the show further down.
  Hud_().watchvedio();
  Hud_().watchvedioTool();
  EXPECT_TRUE(State().ControlButton.fuelclick);
  EXPECT_TRUE(State().ControlButton.toolclick);

  packages::AdServices& ads = packages::AdServices::Of(h.Rt());
  ads.Sim().videoReadySeconds = 0;
  ads.Sim().videoSeconds = 1;
  h.Add<ADManager>("Ads");
  h.Seconds(1);
  Hud_().coin();
  Hud_().fuel();
  Hud_().watchvedio();
  EXPECT_EQ(ads.CountCalls("video.Show rewardedVideo"), 1);
  // The simulated video lasts 1 second; the extra 0.2 leaves room for the frame in which the HUD
  // pays.
  h.Seconds(1.2);
  EXPECT_TRUE(State().ControlButton.fuelfull);
  EXPECT_FALSE(Hud_().coinpnl->ActiveSelf());
  EXPECT_FALSE(State().ControlButton.rewardedvideoGame);
  EXPECT_FALSE(State().ControlButton.rewardedvideotool);
}

// ---- Commands -----------------------------------------------------------------------------

// Starting releases the bus in play as well as Truck[0], so a bought bus stopped with
// EngineStop drives again.
TEST_F(Hud, EngineStartReleasesThePlayedBusAndEngineStopFreezesIt) {
  // Playing the second bus keeps Truck[0] and the bus in play apart. EngineStart releases both,
  // while EngineStop freezes only the one in play.
  State().store.carNumber = 2;
  h.Frame();
  Hud_().ButtonFunction("EngineStart");
  EXPECT_TRUE(State().ControlButton.enginestart);
  EXPECT_FALSE(scene.Body(0).isKinematic) << "Truck[0], as before";
  EXPECT_FALSE(scene.Body(1).isKinematic) << "the bus in play";
  // Together with the 0.2 below this brackets the delay of the sound flag: still off at 0.9
  // seconds, on at 1.1.
  h.Seconds(0.9);
  EXPECT_FALSE(State().ControlButton.engineSoundStart);
  h.Seconds(0.2);
  EXPECT_TRUE(State().ControlButton.engineSoundStart) << "one second later";

  Hud_().ButtonFunction("EngineStop");
  EXPECT_FALSE(State().ControlButton.engineSoundStart);
  EXPECT_TRUE(scene.Body(1).isKinematic);
  EXPECT_FALSE(scene.Body(0).isKinematic);
  EXPECT_TRUE(State().ControlButton.enginestart) << "stopping leaves the engine flag";
  Hud_().ButtonFunction("EngineStart");
  EXPECT_FALSE(scene.Body(1).isKinematic) << "started again";
}

TEST_F(Hud, SideMirrorCyclesRightLeftBothNone) {
  h.Frame();
  // Writes the state as capitals for the mirrors and small letters for their frames, followed by
  // MirrorState(). "-L-l2" is the left mirror with its frame, in state 2.
  auto state = [&] {
    return std::string(Hud_().rightmirror->ActiveSelf() ? "R" : "-") + (Hud_().leftmirror->ActiveSelf() ? "L" : "-") +
           (Hud_().rightmirrorFrame->ActiveSelf() ? "r" : "-") + (Hud_().leftmirrorFrame->ActiveSelf() ? "l" : "-");
  };
  std::vector<std::string> seen;
  // Four presses go through states 1, 2, 3 and 0; the fifth shows that the cycle begins again at
  // 1.
  for (int i = 0; i < 5; ++i) {
    Hud_().ButtonFunction("sidemirror");
    seen.push_back(state() + std::to_string(Hud_().MirrorState()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"R-r-1", "-L-l2", "RLrl3", "----0", "R-r-1"}));
}

TEST_F(Hud, MusicCommandsStepThroughTracksWithoutWrappingAround) {
  h.Frame();
  std::vector<std::string> seen;
  // The track index stops at both ends. Previous at track 0 stays there, four steps forward give
  // 1, 2, 3, 3, and four back give 2, 1, 0, 0.
  auto clip = [&] { return Hud_().musicplay->clip ? Hud_().musicplay->clip->name : std::string("none"); };
  Hud_().ButtonFunction("previousmusic");
  seen.push_back(clip());
  for (int i = 0; i < 4; ++i) {
    Hud_().ButtonFunction("nextmusic");
    seen.push_back(clip());
  }
  EXPECT_EQ(Hud_().MusicTrack(), 3);
  for (int i = 0; i < 4; ++i) {
    Hud_().ButtonFunction("previousmusic");
    seen.push_back(clip());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"track0", "track1", "track2", "track3", "track3", "track2", "track1",
                                            "track0", "track0"}));
  // Commands are matched by their exact text, so this spelling is the one the HUD answers to.
  // Pausing shows the stopped button in place of the playing one, and resuming hides it again.
  Hud_().ButtonFunction("musicpuse");
  EXPECT_FALSE(Hud_().musicplay->IsPlaying());
  EXPECT_TRUE(Hud_().musicstopbtn->ActiveSelf());
  EXPECT_FALSE(Hud_().musicplaybtn->ActiveSelf());
  Hud_().ButtonFunction("musicresume");
  EXPECT_TRUE(Hud_().musicplay->IsPlaying());
  EXPECT_FALSE(Hud_().musicstopbtn->ActiveSelf());
  Hud_().ButtonFunction("music");
  EXPECT_TRUE(Hud_().musicpanel->ActiveSelf());
  Hud_().ButtonFunction("music");
  EXPECT_FALSE(Hud_().musicpanel->ActiveSelf());
  Hud_().ButtonFunction("enginestart");  // case matters: nothing
  EXPECT_FALSE(State().ControlButton.enginestart);
}

TEST_F(Hud, BackgroundMusicPlaysTheFourTracksFor150ScaledSecondsEachThenStartsOver) {
  h.Frame();
  std::vector<std::string> seen{Hud_().musicplay->clip->name};
  EXPECT_FLOAT_EQ(Hud_().musicplay->volume, 0.2f);
  const double start = h.Time().time;
  // Waits up to a time counted from the common start, so the overshoot of single frames does not
  // add up over the four turns.
  auto until = [&](double t) {
    while (h.Time().time < start + t) h.Frame();
  };
  for (int k = 1; k <= 4; ++k) {
    // Looks 0.1 s before and after each change: track0 at 149.9, track1 at 150.1, and so on to
    // track0 again at 600.1.
    until(150.0 * k - 0.1);
    EXPECT_EQ(Hud_().musicplay->clip->name, seen.back()) << "still the same track";
    until(150.0 * k + 0.1);
    seen.push_back(Hud_().musicplay->clip->name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"track0", "track1", "track2", "track3", "track0"}));
  // The button has its own track index, which goes from 0 to 1. The sequence is also at track 0
  // and moves to track1 at its next turn; if the two shared an index, this would end on track2.
  Hud_().ButtonFunction("nextmusic");
  h.Seconds(150);
  EXPECT_EQ(Hud_().musicplay->clip->name, "track1") << "the sequence goes its own way";
}

TEST_F(Hud, PauseCrawlsAtAHundredthAndResumeRestores) {
  h.Frame();
  Hud_().Pause();
  EXPECT_EQ(h.Time().timeScale, 0.01f);
  EXPECT_EQ(ListenerVolume(), 0.0f);
  EXPECT_TRUE(Hud_().pausepnl->ActiveSelf());
  // The slow scale has to outlast the HUD's own frames; scene start sets it to 1, but the work
  // done every frame must not.
  h.Frames(10);
  EXPECT_EQ(h.Time().timeScale, 0.01f);
  Hud_().resume();
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  EXPECT_EQ(ListenerVolume(), 1.0f);
  EXPECT_FALSE(Hud_().pausepnl->ActiveSelf());
  EXPECT_TRUE(Hud_().mapbtn->ActiveSelf());
}

// The counter counts the camera's own views: cycling through all four never reads past the end.
TEST_F(Hud, CameraCountShowsThePublishedViewOverTheNumberOfViews) {
  h.Frame();
  EXPECT_EQ(Hud_().CameraCount->text, "0/4") << "no camera has published a view";
  auto& camera = h.Add<packages::FollowCamera>("Camera");
  camera.target = Hud_().Truck[0];
  h.Frames(2);
  EXPECT_EQ(Hud_().CameraCount->text, "1/4");
  // The label counts views from one, so after "4/4" the next change goes back to "1/4" and never
  // shows a fifth view.
  for (const char* text : {"2/4", "3/4", "4/4", "1/4"}) {
    camera.ChangeCamera();
    h.Frame();
    EXPECT_EQ(Hud_().CameraCount->text, text);
  }
}

TEST_F(Hud, ButtonTransparencyFollowsTheSliderOnceSwitchedOn) {
  auto& slider = h.Add<engine::Slider>("HUD/Alpha");
  Hud_().volume = &slider;
  auto& picture = h.Add<engine::Image>("HUD/Horn/Picture");
  // The list may hold empty entries, and the update has to step over them.
  Hud_().buttons = {&picture.Object(), nullptr};
  slider.SetValue(0.3f);
  h.Frame();
  EXPECT_EQ(picture.color.a, 1.0f) << "not before changealpha";
  Hud_().changealpha();
  h.Frame();
  EXPECT_EQ(picture.color, (engine::Color{1, 1, 1, 0.3f}));
  // changealpha() is not called again: it switches the update on for good, and from then on a
  // frame copies the slider's value into the alpha and leaves the other colour parts at 1.
  slider.SetValue(0.8f);
  h.Frame();
  EXPECT_FLOAT_EQ(picture.color.a, 0.8f);
}

TEST_F(Hud, HornPlaysWhileHeldAndLinksOpen) {
  h.Frame();
  Hud_().BtnDown();
  EXPECT_TRUE(Hud_().horn->IsPlaying());
  Hud_().BtnUp();
  EXPECT_FALSE(Hud_().horn->IsPlaying());
  Hud_().Open_URL("https://example.com/rate");
  // The address must reach the link service unchanged and exactly once.
  EXPECT_EQ(h.Rt().GetLinks().Opened(), (std::vector<std::string>{"https://example.com/rate"}));
}

}  // namespace
}  // namespace game
