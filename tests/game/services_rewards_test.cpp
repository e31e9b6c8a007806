/*
 * Follows a rewarded video from the button that asks for it to the place that pays. A HUD or store
 * button starts the video through the ad manager, the finished video raises flags in the shared
 * state, and the HUD or the store acts on its flag when it next runs, then clears it. The fixture
 * builds both scenes, shortens the simulated ad times and starts each test in the level with 100
 * coins. The last test compares the banner calls made at each menu and HUD moment.
 */
#include <gtest/gtest.h>

#include "engine/audio/Listener.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/career/fuelbar.h"
#include "game/frontend/MainMenu.h"
#include "game/garage/store.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using packages::AdServices;
using packages::ShowResult;
using testing_support::Harness;

// A career level with the ad manager, the HUD's coin and fuel panels and the tank gauge, and
// a main menu with the bus store, whose coin label shows what the store pays.
class ServicesRewards : public ::testing::Test {
protected:
  ServicesRewards() {
    h.DefineScene("city", [](engine::Scene& s) {
      s.CreateObject("Ads").Add<ADManager>();
      engine::SceneObject& hudObject = s.CreateObject("HUD");
      ControlButton& hud = hudObject.Add<ControlButton>();
      // The panels are children of the HUD object, which is what lets Panel() find them by path.
      // They start inactive, so a later active panel was opened by the code under test.
      hud.coinpnl = &s.CreateObject("CoinPanel", &hudObject);
      hud.fuelpnl = &s.CreateObject("FuelPanel", &hudObject);
      hud.coinpnl->SetActive(false);
      hud.fuelpnl->SetActive(false);
      engine::SceneObject& gauge = s.CreateObject("Gauge", &hudObject);
      gauge.Add<engine::Image>();
      gauge.Add<fuelbar>();
    });
    h.DefineScene("MainMenu", [](engine::Scene& s) {
      store& shop = s.CreateObject("Store").Add<store>();
      shop.TotalCoins = &s.CreateObject("Coins").Add<engine::TextLabel>();
    });
    // The times are set before the level loads, because the manager starts the video service
    // during the first frames. The 1.5 seconds at the end then cover the 1 second it needs to get
    // ready.
    AdServices& ads = AdServices::Of(h.Rt());
    ads.Sim().videoReadySeconds = 1;
    ads.Sim().videoSeconds = 5;
    h.Prefs().SetInt(keys::coins, 100);
    h.Load("city");
    h.Seconds(1.5);  // the manager has started and the video service is ready
  }
  SharedState& State() { return Shared(h.Rt()); }
  bool Panel(const char* name) { return h.Find(std::string("HUD/") + name).ActiveSelf(); }
  void OpenStore() {
    // The frames after the request let the new scene come up and its store run, so a waiting
    // reward has been paid when this returns.
    h.Rt().GetScenes().Load("MainMenu");
    h.Frames(2);
  }

  Harness h;
};

TEST_F(ServicesRewards, AFuelVideoRefillsTheTankAndTheStorePaysLater) {
  State().fuelbar.health = 4;  // nearly empty: the panel opens and the game goes quiet
  h.Frame();
  ASSERT_TRUE(Panel("FuelPanel"));
  EXPECT_EQ(engine::Listener::Of(h.Rt()).volume, 0.0f);

  // Called by object, component and method name, as a scene's button would do it. The click flag
  // records who asked, so that the result can be turned into the right reward.
  h.Call("HUD", "ControlButton", "watchvedio");
  EXPECT_TRUE(State().ControlButton.fuelclick);
  EXPECT_EQ(AdServices::Of(h.Rt()).CountCalls("video.Show rewardedVideo"), 1);
  // The video lasts 5 seconds: at 4.9 nothing may have changed, at 5.1 the result is in.
  h.Seconds(4.9);
  EXPECT_TRUE(Panel("FuelPanel")) << "nothing until the video has been watched";
  h.Seconds(0.2);
  EXPECT_FALSE(State().ControlButton.fuelclick);
  EXPECT_TRUE(State().ControlButton.fuelfull) << "the HUD refuels on its next frame";
  // Going from 4 to 99 at that rate takes at least 190 frames, so the tank fills visibly over
  // several seconds and the panel closes only afterwards.
  h.Seconds(4);  // 0.5 a frame
  EXPECT_GE(State().fuelbar.health, 99.0f);
  EXPECT_FALSE(Panel("FuelPanel"));
  EXPECT_FALSE(State().ControlButton.fuelfull);
  EXPECT_EQ(engine::Listener::Of(h.Rt()).volume, 1.0f);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100) << "the refill cost nothing";

  // The same video also raised the store's flag; it pays when a store next runs.
  EXPECT_TRUE(State().store.rewardedvideo);
  // The store adds 2000 to the 100 coins, giving 2100, and lowers its flag so that the same video
  // is not paid twice.
  OpenStore();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 2100);
  EXPECT_EQ(h.Find("Coins").Get<engine::TextLabel>()->text, "2100");
  EXPECT_FALSE(State().store.rewardedvideo);
  EXPECT_NE(ADManager::Instance(h.Rt()), nullptr) << "the manager came along";
}

TEST_F(ServicesRewards, AStopVideoClosesTheCoinPanelWithoutTakingCoins) {
  h.Call("HUD", "ControlButton", "coin");
  ASSERT_TRUE(Panel("CoinPanel"));
  h.Call("HUD", "ControlButton", "watchvedioTool");
  h.Seconds(5.2);
  EXPECT_FALSE(Panel("CoinPanel"));
  EXPECT_FALSE(State().ControlButton.toolclick);
  EXPECT_FALSE(State().ControlButton.rewardedvideotool);
  // Neither a charge nor a payment: the stop is free after a video, and the store's 2000 is not
  // here because no store has run.
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100);
}

TEST_F(ServicesRewards, ASkippedVideoPaysNothingAnywhere) {
  // Only the outcome differs from the test before. The video still plays to its end, but the panel
  // stays open because no reward flag is raised.
  AdServices::Of(h.Rt()).Sim().rewardedResult = ShowResult::Skipped;
  h.Call("HUD", "ControlButton", "coin");
  h.Call("HUD", "ControlButton", "watchvedioTool");
  h.Seconds(6);
  EXPECT_TRUE(Panel("CoinPanel"));
  EXPECT_TRUE(State().ControlButton.toolclick) << "the request stays for the next finished video";
  // Opening the store shows that its flag was not raised either, since it would pay at once.
  OpenStore();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100);
}

TEST_F(ServicesRewards, TheStoresOwnVideoPaysOnlyItsCoins) {
  // The store is already running when the video ends, so it pays without another scene load. No
  // HUD button was pressed, so both click flags are down and the HUD's reward flags must stay down
  // as well.
  OpenStore();
  h.Call("Store", "store", "watchvedio");
  h.Seconds(5.2);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 2100);
  EXPECT_FALSE(State().ControlButton.rewardedvideoGame);
  EXPECT_FALSE(State().ControlButton.rewardedvideotool);
}

// The ad moments of the level HUD and the main menu, as the services saw them.
TEST_F(ServicesRewards, AdMomentsAsRecordedCalls) {
  AdServices& ads = AdServices::Of(h.Rt());
  // Manager start, then the HUD's level start.
  EXPECT_TRUE(ads.CalledInOrder({"display.ShowBanner TopLeft 320x50", "display.ShowBanner TopRight 320x50",
                                 "display.HideBanner TopRight 320x50", "display.HideBanner BottomLeft 320x50"}));
  struct Case {
    const char* type;
    const char* op;
    const char* arg;  // for the menu's command
    std::vector<std::string> calls;
  };
  const std::string tr = "TopRight 320x50", tl = "TopLeft 320x50", bl = "BottomLeft 320x50", br = "BottomRight 320x50",
                    smart = "Top full-width";
  auto show = [](const std::string& where) { return "display.ShowBanner " + where; };
  auto hide = [](const std::string& where) { return "display.HideBanner " + where; };
  const Case hud[] = {
      {"ControlButton", "Pause", nullptr, {show(tr), show(bl), show(br)}},
      {"ControlButton", "resume", nullptr, {hide(tr), hide(bl), hide(br)}},
      {"ControlButton", "fail", nullptr, {show(tr), show(bl), show(br)}},
  };
  for (const Case& c : hud) {
    SCOPED_TRACE(c.op);
    // Remembers how many calls there were before the step. Everything from this index on belongs
    // to the step, and the comparison is exact, so one call too many fails as well.
    const std::size_t mark = ads.Calls().size();
    h.Call("HUD", c.type, c.op);
    std::vector<std::string> seen;
    for (std::size_t i = mark; i < ads.Calls().size(); ++i) seen.push_back(ads.Calls()[i].Text());
    EXPECT_EQ(seen, c.calls);
  }

  OpenStore();
  // The menu gets a frame to start before the first mark is taken, so that its own start does not
  // count as part of the first command.
  h.Add<MainMenu>("Menu");
  h.Frame();
  // Commands are case sensitive: "exit" shows the two bottom banners, while "Exit" matches nothing
  // and makes no call. The rows run in order on one menu.
  const Case menu[] = {
      {"MainMenu", "ShowHideAds", "exit", {show(bl), show(br)}},
      {"MainMenu", "ShowHideAds", "no", {hide(bl), hide(br)}},
      {"MainMenu", "ShowHideAds", "garage", {hide(tl), hide(tr), show(smart)}},
      {"MainMenu", "ShowHideAds", "garageback", {hide(smart), show(tl), show(tr)}},
      {"MainMenu", "ShowHideAds", "back", {show(br)}},
      {"MainMenu", "ShowHideAds", "Exit", {}},
  };
  for (const Case& c : menu) {
    SCOPED_TRACE(c.arg);
    const std::size_t mark = ads.Calls().size();
    h.Call("Menu", c.type, c.op, std::string(c.arg));
    std::vector<std::string> seen;
    for (std::size_t i = mark; i < ads.Calls().size(); ++i) seen.push_back(ads.Calls()[i].Text());
    EXPECT_EQ(seen, c.calls);
  }
  // Only the first two calls are compared here, since showing an interstitial is followed by
  // further calls that replace it.
  const std::size_t mark = ads.Calls().size();
  h.Call("Menu", "MainMenu", "ShowHideAds", std::string("loading"));
  EXPECT_EQ(ads.Calls()[mark].Text(), hide(br));
  EXPECT_EQ(ads.Calls()[mark + 1].Text(), "display.IsLoaded true") << "then the interstitial";
}

}  // namespace
}  // namespace game
