// The main menu: first-run coins, level unlocking, the level start timing, the garage view,
// the control choice, web links, the slideshow, driver hiring, free money and the extra modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/Install.h"
#include "game/frontend/MainMenu.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Builds the menu's objects in the active scene (a test scene or one being loaded).
MainMenu& BuildMainMenu(engine::Scene& scene) {
  // The tests look these objects up again by name through Harness::Find, so a renamed object
  // breaks the checks that use its old name.
  auto make = [&](const std::string& name, engine::SceneObject* parent = nullptr) -> engine::SceneObject& {
    return scene.CreateObject(name, parent);
  };
  auto label = [&](const std::string& name) { return &make(name).Add<engine::TextLabel>(); };
  // A level button: its widget, a caption at child 0 and the lock image at child 1.
  auto levelButton = [&](const std::string& name) {
    // The button starts locked in both senses, not interactable and with its Lock child active, so
    // a test that sees it unlocked knows the menu's start did it.
    engine::SceneObject& button = make(name);
    button.Add<engine::Button>().interactable = false;
    // Creation order fixes the child indexes. Unlocked reads Child(1), so the caption must be made
    // before the lock image.
    make("Caption", &button);
    make("Lock", &button);
    return &button;
  };

  engine::SceneObject& root = make("MainMenu");
  auto& menu = root.Add<MainMenu>();
  menu.totalCoins = label("Coins1");
  menu.totalreward = label("Coins2");
  menu.totalmoney = label("Coins3");
  menu.Gold = label("Gold");
  engine::SceneObject& click = make("Click");
  auto& player = click.Add<engine::SoundPlayer>();
  // Assets belong to the runtime and outlast a scene, while this builder runs again at each load
  // of the menu. The lookup reuses the clip from an earlier load instead of adding a second one
  // under the same name.
  auto* clip = scene.GetRuntime().GetAssets().Find<engine::SoundClip>("click");
  if (!clip) {
    clip = &scene.GetRuntime().GetAssets().Add<engine::SoundClip>("click");
    clip->length = 0.2f;
  }
  player.clip = clip;
  menu.ButtonSound = &click;
  menu.StartCamera = &make("StartCamera");
  menu.StoreCamera = &make("StoreCamera");
  // StartCamera stays on and StoreCamera off, which is the state that "selectCar" later swaps.
  menu.StoreCamera->SetActive(false);
  menu.Main = &make("Main");
  menu.Main->SetActive(false);
  menu.startpanel = &make("StartPanel");
  menu.startpanel->SetActive(false);
  menu.Ads1 = &make("Ads1");
  menu.Ads2 = &make("Ads2");
  menu.Ads3 = &make("Ads3");
  menu.Money = &make("Money");
  menu.Money->SetActive(false);
  menu.notEnoughMsg = &make("NotEnough");
  menu.notEnoughMsg->SetActive(false);
  // Both mode locks start visible, and the menu's start hides the one whose key is stored.
  menu.ModeLock1 = &make("ModeLock1");
  menu.ModeLock2 = &make("ModeLock2");
  menu.Bus = &make("Bus");
  menu.targetRotation = &make("BusDefault");
  // The bus itself starts at yaw 0, so a yaw of 90 on it shows that the menu copied this target
  // rotation.
  menu.targetRotation->GetTransform().SetEulerAngles({0, 90, 0});
  // Career key i opens button i + 1, so with 12 buttons key 11 has no button to open. Parking keys
  // map straight onto their five buttons.
  for (int i = 0; i < 12; ++i) menu.LevelDescription.push_back(levelButton("Career" + std::to_string(i)));
  for (int i = 0; i < 5; ++i) menu.parkingLevelButtons.push_back(levelButton("Parking" + std::to_string(i)));
  // Entry i of both arrays belongs to the driver stored under D(i + 1). The Hire object starts
  // visible and the Employed one hidden, as for a driver not yet hired.
  for (int i = 0; i < 10; ++i) {
    menu.DriverHire.push_back(&make("Hire" + std::to_string(i)));
    menu.DriverEmploye.push_back(&make("Employed" + std::to_string(i)));
    menu.DriverEmploye.back()->SetActive(false);
  }
  // The index is the channel number passed to FreeMoney: 0 goes with the yt key, 1 with fb, 2 with
  // inst and 3 with share.
  for (int i = 0; i < 4; ++i) menu.FreeMoneyButtons.push_back(&make("Free" + std::to_string(i)));
  return menu;
}

// Needs both signs at once: a hidden lock image and an interactable button. A menu that changed
// just one of them would fail the checks.
bool Unlocked(const engine::SceneObject* button) {
  return !button->Child(1).ActiveSelf() && button->Get<engine::Button>()->interactable;
}

// A run with the menu as its first scene "MainMenu", and empty "city" and "parking" scenes.
class MainMenuTest : public ::testing::Test {
protected:
  explicit MainMenuTest(Harness::Options options = {}) : h(std::move(options)) {}

  void SetUp() override {
    // Runs again at each load of "MainMenu" and moves the pointer to the new menu. After another
    // scene has loaded, the old pointer must not be used until the menu is loaded again.
    h.DefineScene("MainMenu", [this](engine::Scene& scene) { menu = &BuildMainMenu(scene); });
    // One object per scene is enough here, because the tests look at which build index became
    // active and not at the content.
    h.DefineScene("city", [](engine::Scene& scene) { scene.CreateObject("Road"); });
    h.DefineScene("parking", [](engine::Scene& scene) { scene.CreateObject("Lot"); });
  }
  // Presets keys, then opens the menu and runs its first frame.
  void Open() {
    h.Load("MainMenu");
    // The menu's start runs in this frame and reads the stored keys and the shared state, so a
    // test must set both before it calls Open.
    h.Frame();
  }
  // Reads the store, not a label. A key that was never written reads as 0.
  int Coins() { return h.Prefs().GetInt(keys::coins); }
  bool Active(std::string_view path) { return h.Find(path).ActiveSelf(); }

  Harness h;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstRunPaysFiveThousandOnceAndEveryLabelShowsTheBalance) {
  Open();
  // The fresh store holds no coins, so the whole balance is the bonus, and onceOnce at 1 records
  // that it was paid.
  EXPECT_EQ(Coins(), 5000);
  EXPECT_EQ(h.Prefs().GetInt(keys::onceOnce), 1);
  EXPECT_EQ(menu->totalCoins->text, "5000");
  EXPECT_EQ(menu->totalreward->text, "5000");
  EXPECT_EQ(menu->totalmoney->text, "5000");
  // Gold is not a fourth copy of the coin balance: it stays at 0 while the other labels show 5000.
  EXPECT_EQ(menu->Gold->text, "0");
  EXPECT_EQ(h.Time().timeScale, 1);

  // A coin change made anywhere shows on all three labels on the next frame.
  h.Prefs().SetInt(keys::coins, 1234);
  h.Frame();
  EXPECT_EQ(menu->totalCoins->text, "1234");
  EXPECT_EQ(menu->totalreward->text, "1234");
  EXPECT_EQ(menu->totalmoney->text, "1234");

  // Every later start, in this run and after a restart, leaves the balance alone.
  h.Load("MainMenu");
  h.Frame();
  EXPECT_EQ(Coins(), 1234);
  Harness::Options options;
  // A second runtime on a copy of the stored keys acts as a restart: the shared state is new, but
  // onceOnce and the 1234 coins are still there.
  options.storage = CopyOfStore(h);
  Harness restarted(std::move(options));
  // This builder leaves the fixture's menu pointer alone, so it keeps pointing into the first
  // harness.
  restarted.DefineScene("MainMenu", [](engine::Scene& scene) { BuildMainMenu(scene); });
  restarted.Load("MainMenu");
  restarted.Frame();
  EXPECT_EQ(restarted.Prefs().GetInt(keys::coins), 1234);
}

TEST_F(MainMenuTest, SceneStartShowsHiredDriversBoughtModesAndSetsTheRunState) {
  // Driver keys count from 1 and the objects from 0, so D(1) belongs to Hire0 and D(10) to Hire9.
  // The two ends catch an index that is off by one.
  h.Prefs().SetInt(keys::D(1), 1);
  h.Prefs().SetInt(keys::D(10), 1);
  h.Prefs().SetInt(keys::m(2), 1);
  // The car number and the time scale get values that differ from what the start sets, otherwise
  // the checks for 0 and 1 would pass without any reset.
  Shared(h.Rt()).MainMenu.carNumber = 4;
  h.Time().timeScale = 0;
  Open();
  EXPECT_FALSE(Active("Hire0"));
  EXPECT_TRUE(Active("Employed0"));
  EXPECT_FALSE(Active("Hire9"));
  EXPECT_TRUE(Active("Employed9"));
  // D(2) is not stored, so the second driver's pair keeps the state the builder gave it.
  EXPECT_TRUE(Active("Hire1"));
  EXPECT_FALSE(Active("Employed1"));
  EXPECT_TRUE(Active("ModeLock1"));
  EXPECT_FALSE(Active("ModeLock2"));
  EXPECT_EQ(Shared(h.Rt()).MainMenu.carNumber, 0);
  EXPECT_EQ(h.Time().timeScale, 1);
  // The start's rotation request snaps the display bus to its default orientation.
  EXPECT_FALSE(Shared(h.Rt()).MainMenu.rotBool);
  // One frame is enough for the full turn from 0 to 90 degrees; the bus is not eased into place.
  EXPECT_NEAR(h.Find("Bus").GetTransform().EulerAngles().y, 90, 0.01);
}

// Career level i unlocks button i + 1; parking level i unlocks button i.
TEST_F(MainMenuTest, UnlockRulesDifferBetweenCareerAndParking) {
  // Parking keys 0 and 3 leave a gap on purpose. Button 1 must stay locked, which shows that a
  // later level does not open the ones before it.
  h.Prefs().SetInt(keys::CareerLevels(0), 1);
  h.Prefs().SetInt(keys::ParkingLevel(0), 1);
  h.Prefs().SetInt(keys::ParkingLevel(3), 1);
  Open();
  // No career key maps to button 0, so the start leaves it as it was built.
  EXPECT_FALSE(Unlocked(menu->LevelDescription[0]));
  EXPECT_TRUE(Unlocked(menu->LevelDescription[1]));
  EXPECT_FALSE(Unlocked(menu->LevelDescription[2]));
  EXPECT_TRUE(Unlocked(menu->parkingLevelButtons[0]));
  EXPECT_FALSE(Unlocked(menu->parkingLevelButtons[1]));
  EXPECT_TRUE(Unlocked(menu->parkingLevelButtons[3]));
}

TEST_F(MainMenuTest, EveryCareerKeySetUnlocksAllButTheFirstAndTheSlideshowStillStarts) {
  // Key 11 would point at button 12, one past the end of the array. The start has to pass over it
  // and still reach the point where it begins the "AdsGame" sequence.
  for (int i = 0; i < 12; ++i) h.Prefs().SetInt(keys::CareerLevels(i), 1);
  Open();
  EXPECT_FALSE(Unlocked(menu->LevelDescription[0]));
  for (int i = 1; i < 12; ++i) EXPECT_TRUE(Unlocked(menu->LevelDescription[static_cast<std::size_t>(i)])) << i;
  EXPECT_EQ(menu->RunningSequences("AdsGame"), 1);
}

// "play" loads build index 1 on the first frame at which 2.5 real seconds have passed, at any
// time scale and with frames that do not divide the waits evenly.
TEST_F(MainMenuTest, PlayStartsTheCareerLevelExactlyTwoAndAHalfRealSecondsLater) {
  struct Case {
    float timeScale;
    float frame;
    int framesBefore;  // frames that end before 2.5 s
  };
  // At 1/60 s, 149 frames make 2.483 s and the 150th reaches 2.5 s. At 0.07 s, 35 frames make 2.45
  // s and the 36th ends at 2.52 s, so the load falls on the first frame at or past the limit.
  const Case cases[] = {
      {1, 1.0f / 60, 149}, {0, 1.0f / 60, 149}, {0.01f, 1.0f / 60, 149}, {1, 0.07f, 35}, {0, 0.07f, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", frame " + std::to_string(c.frame));
    // The case before this one ended in the career scene, so the menu is loaded afresh and the
    // pointer renewed.
    h.Load("MainMenu");
    h.Frame();
    // Set after the first frame, because the menu's start puts the time scale back to 1.
    h.Time().timeScale = c.timeScale;
    // The level and the mode go into the shared state, which survives the scene change. That is
    // why they can still be checked below, when this menu is gone.
    menu->Levels(4);
    menu->Modes(2);
    menu->MenuSelection("play");
    h.Frames(c.framesBefore, c.frame);
    EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "MainMenu");
    h.Frame(c.frame);
    EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 1);
    EXPECT_EQ(Shared(h.Rt()).MainMenu.LevelNumber, 4);
    EXPECT_EQ(Shared(h.Rt()).MainMenu.mode, 2);
  }
}

TEST_F(MainMenuTest, ParkingLevelsStoresTheLevelAndLoadsIndexTwoAtTheEndOfTheFrame) {
  Open();
  // Unlike "play", this has no wait: the load is requested within the call, and the active scene
  // changes during the next frame.
  menu->ParkingLevels(3);
  EXPECT_EQ(Shared(h.Rt()).MainMenu.levelNo, 3);
  EXPECT_TRUE(h.Rt().GetScenes().HasPendingLoad());
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 2);
}

TEST_F(MainMenuTest, BackFromTheGarageShowsTheStartPanelForOneSecondAtTheNextStartOnly) {
  Open();
  // The flag lives in the shared state, because it is meant for the next start of the menu, after
  // this scene has been left.
  menu->MenuSelection("BackCar");
  EXPECT_TRUE(Shared(h.Rt()).MainMenu.backStore);
  // Even a delay of 0 seconds does not run inside the call itself. Main appears in the following
  // frame.
  EXPECT_FALSE(Active("Main"));
  h.Frame();
  EXPECT_TRUE(Active("Main"));  // the delayed call after 0 seconds
  EXPECT_FALSE(Active("StartPanel"));

  // Loading through the scene manager only queues the scene, and the next frame carries it out.
  // The menu therefore needs two frames below, one for the load and one for its start.
  h.Rt().GetScenes().Load("city");
  h.Frame();
  h.Rt().GetScenes().Load("MainMenu");
  h.Frame();
  h.Frame();
  EXPECT_TRUE(Active("StartPanel"));
  // The start clears the flag as it uses it, so the panel shows once per "BackCar" and the last
  // load in this test leaves it hidden.
  EXPECT_FALSE(Shared(h.Rt()).MainMenu.backStore);
  // 0.9 s and then 1.05 s in total lie on either side of the one-second limit.
  h.Seconds(0.9);
  EXPECT_TRUE(Active("StartPanel"));
  h.Seconds(0.15);
  EXPECT_FALSE(Active("StartPanel"));

  h.Rt().GetScenes().Load("MainMenu");
  h.Frames(2);
  EXPECT_FALSE(Active("StartPanel"));
}

TEST_F(MainMenuTest, SelectCarSwapsTheCamerasAfterOnePointOneSecondsAndTurnsTheBusBack) {
  Open();
  // The start has already turned the bus to 90, so it is moved away first to give "selectCar"
  // something to undo.
  h.Find("Bus").GetTransform().SetEulerAngles({0, 10, 0});
  menu->MenuSelection("selectCar");
  h.Frame();
  EXPECT_NEAR(h.Find("Bus").GetTransform().EulerAngles().y, 90, 0.01);
  // With the frame above this makes about 1.02 s, still short of 1.1 s. The next 0.15 s brings it
  // to about 1.17 s, past the swap.
  h.Seconds(1.0);
  EXPECT_TRUE(Active("StartCamera"));
  EXPECT_FALSE(Active("StoreCamera"));
  h.Seconds(0.15);
  EXPECT_FALSE(Active("StartCamera"));
  EXPECT_TRUE(Active("StoreCamera"));
}

TEST_F(MainMenuTest, CommandsAreCaseSensitiveAndAnUnknownOneOnlyClicks) {
  Open();
  auto* click = h.Find("Click").Get<engine::SoundPlayer>();
  for (const char* command : {"Play", "PLAY", "backcar", "Yes", ""}) {
    // The sound is stopped first, so a playing clip afterwards was started by this command and not
    // by the previous one.
    click->Stop();
    menu->MenuSelection(command);
    EXPECT_TRUE(click->IsPlaying()) << command;
  }
  // Sequences are counted by name, so this string has to stay equal to the name the menu uses,
  // spelling included.
  EXPECT_EQ(menu->RunningSequences("LaodingCall"), 0);
  EXPECT_FALSE(Shared(h.Rt()).MainMenu.backStore);
  EXPECT_FALSE(h.Rt().QuitRequested());
  // The lower-case form of the "Yes" tried above does quit, which shows that the letter case made
  // the difference.
  menu->MenuSelection("yes");
  EXPECT_TRUE(h.Rt().QuitRequested());
}

// Choosing the steering wheel must give the steering-wheel scheme, which the level scenes
// select only for 0.
TEST_F(MainMenuTest, ControlChoicesStoreTheValuesTheLevelScenesRead) {
  Open();
  menu->ChangeControlbtnz();
  EXPECT_EQ(h.Prefs().GetInt(keys::Control), 2);
  // Called after the buttons choice, so the key has to change from 2 to 0.
  menu->ChangeControlSteering();
  EXPECT_EQ(h.Prefs().GetInt(keys::Control), 0);
  // A missing key also reads as 0, so the value alone would not prove that the choice was stored.
  EXPECT_TRUE(h.Prefs().HasKey(keys::Control));
}

TEST_F(MainMenuTest, SlideshowShowsEachImageForOneSecondAndStandsStillAtTimeScaleZero) {
  Open();
  // One digit for each image in order, so "010" means that Ads2 alone is visible.
  auto shown = [&] {
    std::string s;
    for (const char* name : {"Ads1", "Ads2", "Ads3"}) s += Active(name) ? '1' : '0';
    return s;
  };
  // A cycle begins with a one-second wait, so the images change at about 1, 2, 3 and 4 s. The
  // checks fall at about 1.05, 2.05, 3.05, 3.95 and 4.05 s, close to the changes but not on them.
  h.Seconds(1.05);
  EXPECT_EQ(shown(), "100");
  h.Seconds(1.0);
  EXPECT_EQ(shown(), "010");
  h.Seconds(1.0);
  EXPECT_EQ(shown(), "001");
  h.Seconds(0.9);
  EXPECT_EQ(shown(), "001");  // the third image stays through the next cycle's first second
  h.Seconds(0.1);
  EXPECT_EQ(shown(), "100");
  h.Time().timeScale = 0;
  // If the show ignored the time scale, five more seconds would bring it to about 9.05 s, where
  // the third image is up, and the string would be "001".
  h.Seconds(5);
  EXPECT_EQ(shown(), "100");
  EXPECT_EQ(menu->RunningSequences("AdsGame"), 1);
}

// The banner calls of each panel change, in order; without a manager the request is skipped.
TEST_F(MainMenuTest, ShowHideAdsSwitchesTheBannersOfEachPanelChange) {
  Open();
  menu->ShowHideAds("exit");  // no manager yet: nothing happens
  EXPECT_TRUE(packages::AdServices::Of(h.Rt()).Calls().empty());
  h.Add<ADManager>("Ads");
  // The wait matters for the "loading" case, which expects ShowInterstitial among its calls.
  h.Seconds(1.5);  // the interstitial has loaded
  auto& services = packages::AdServices::Of(h.Rt());
  struct Case {
    const char* ad;
    std::vector<std::string> calls;
  };
  // The cases share one menu and one manager and run in this order. The last one differs from the
  // first in letter case alone and makes no calls.
  const Case cases[] = {
      {"exit", {"display.ShowBanner BottomLeft 320x50", "display.ShowBanner BottomRight 320x50"}},
      {"no", {"display.HideBanner BottomLeft 320x50", "display.HideBanner BottomRight 320x50"}},
      {"garage",
       {"display.HideBanner TopLeft 320x50", "display.HideBanner TopRight 320x50",
        "display.ShowBanner Top full-width"}},
      {"garageback",
       {"display.HideBanner Top full-width", "display.ShowBanner TopLeft 320x50",
        "display.ShowBanner TopRight 320x50"}},
      {"loading", {"display.HideBanner BottomRight 320x50", "display.ShowInterstitial"}},
      {"back", {"display.ShowBanner BottomRight 320x50"}},
      {"Exit", {}},
  };
  for (const Case& c : cases) {
    // Removes the calls of the manager's own start and of the previous case, so the comparison
    // covers this command alone.
    services.ClearCalls();
    menu->ShowHideAds(c.ad);
    // Keeps the show and hide calls and drops other kinds, which this test does not pin down. An
    // interstitial is listed without its detail.
    std::vector<std::string> made;
    for (const auto& call : services.Calls())
      if (call.name == "ShowBanner" || call.name == "HideBanner" || call.name == "ShowInterstitial")
        made.push_back(call.service + "." + call.name + (call.name == "ShowInterstitial" ? "" : " " + call.detail));
    EXPECT_EQ(made, c.calls) << c.ad;
  }
}

// ---- Driver hiring, free money and modes -------------------------------------------------

TEST_F(MainMenuTest, HiringChargesAtLeastThePriceAndOtherwiseShowsNotEnough) {
  struct Case {
    int coins;
    int hire;
    bool hired;
    int coinsAfter;
  };
  // The exact price leaves 0 coins and one coin less is refused: driver 0 costs 10100, driver 2
  // costs 12000 and driver 9 costs 19900. Numbers 10 and -1 name no driver and are refused at any
  // balance.
  const Case cases[] = {
      {10100, 0, true, 0},       {10099, 0, false, 10099},  {19900, 9, true, 0}, {19899, 9, false, 19899},
      {99999, 10, false, 99999}, {99999, -1, false, 99999}, {12000, 2, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("coins " + std::to_string(c.coins) + ", hire " + std::to_string(c.hire));
    Harness fresh;
    // Marks the first-run bonus as paid. Without this the start would add 5000, and the 10099
    // coins of the second case would suffice.
    fresh.Prefs().SetInt(keys::onceOnce, 1);
    fresh.Prefs().SetInt(keys::coins, c.coins);
    MainMenu& m = BuildMainMenu(fresh.Scene());
    fresh.Frame();
    m.DiverHiring(c.hire);
    EXPECT_EQ(fresh.Prefs().GetInt(keys::coins), c.coinsAfter);
    // The message also appears for a number outside 0 to 9, even though the coins would be enough.
    EXPECT_EQ(m.notEnoughMsg->ActiveSelf(), !c.hired);
    // The object arrays hold ten entries, so the two out-of-range cases must not index them.
    if (c.hire >= 0 && c.hire <= 9) {
      EXPECT_EQ(fresh.Prefs().GetInt(keys::D(c.hire + 1)), c.hired ? 1 : 0);
      EXPECT_EQ(m.DriverHire[static_cast<std::size_t>(c.hire)]->ActiveSelf(), !c.hired);
      EXPECT_EQ(m.DriverEmploye[static_cast<std::size_t>(c.hire)]->ActiveSelf(), c.hired);
    }
    // Looks for the keys and not their values: a hire writes exactly its own key, and a refusal
    // does not write even a 0.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(fresh.Prefs().HasKey(keys::D(n)), c.hired && n == c.hire + 1) << n;
  }
}

TEST_F(MainMenuTest, HiringTheSameDriverAgainChargesAgain) {
  h.Prefs().SetInt(keys::onceOnce, 1);
  h.Prefs().SetInt(keys::coins, 25000);
  Open();
  menu->DiverHiring(1);
  // The stored D(2) does not block a second call. The balance goes from 25000 to 13500 and then to
  // 2000.
  menu->DiverHiring(1);
  EXPECT_EQ(Coins(), 25000 - 2 * 11500);
  EXPECT_EQ(h.Prefs().GetInt(keys::D(2)), 1);
}

TEST_F(MainMenuTest, ModesCostMoreThan69999AndAnyOtherNumberDoesNothing) {
  struct Case {
    int coins;
    int mode;
    bool bought;
    int coinsAfter;
  };
  // Both modes cost 70000, and 69999 is one coin short. Numbers other than 1 and 2 leave the
  // balance alone even when it would cover the price.
  const Case cases[] = {{70000, 1, true, 0},      {69999, 1, false, 69999}, {70000, 2, true, 0},
                        {70000, 0, false, 70000}, {70000, 3, false, 70000}, {70000, -1, false, 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("coins " + std::to_string(c.coins) + ", mode " + std::to_string(c.mode));
    Harness fresh;
    fresh.Prefs().SetInt(keys::onceOnce, 1);
    fresh.Prefs().SetInt(keys::coins, c.coins);
    MainMenu& m = BuildMainMenu(fresh.Scene());
    fresh.Frame();
    m.BuyMode(c.mode);
    EXPECT_EQ(fresh.Prefs().GetInt(keys::coins), c.coinsAfter);
    // The sum shows how many modes are stored, not which one. The lock check below ties the
    // purchase to its number.
    EXPECT_EQ(fresh.Prefs().GetInt(keys::m(1)) + fresh.Prefs().GetInt(keys::m(2)), c.bought ? 1 : 0);
    if (c.mode == 1 || c.mode == 2) {
      EXPECT_EQ((c.mode == 1 ? m.ModeLock1 : m.ModeLock2)->ActiveSelf(), !c.bought);
    }
    EXPECT_FALSE(m.notEnoughMsg->ActiveSelf());  // a short balance shows nothing here
  }
}

TEST_F(MainMenuTest, BuyingABoughtModeChargesAgain) {
  h.Prefs().SetInt(keys::onceOnce, 1);
  h.Prefs().SetInt(keys::coins, 150000);
  h.Prefs().SetInt(keys::m(2), 1);
  Open();
  // The mode is already stored, yet the price is taken again: 150000 - 70000 = 80000.
  menu->BuyMode(2);
  EXPECT_EQ(Coins(), 80000);
}

TEST_F(MainMenuTest, ShareChannelPaysShowsTheRewardAndHidesItsButtonWithoutALink) {
  // With the bonus marked as paid the balance starts at 0, so the 3000 below is the reward alone.
  h.Prefs().SetInt(keys::onceOnce, 1);
  Open();
  menu->FreeMoney(3);
  EXPECT_EQ(Coins(), 3000);
  EXPECT_TRUE(Active("Money"));
  EXPECT_EQ(h.Prefs().GetInt(keys::share), 1);
  EXPECT_FALSE(Active("Free3"));
  EXPECT_TRUE(h.Rt().GetLinks().Opened().empty());

  // Out-of-range channels only click.
  for (int channel : {4, -1}) menu->FreeMoney(channel);
  EXPECT_EQ(Coins(), 3000);
}

TEST_F(MainMenuTest, FreeMoneyPanelHidesOnlyClaimedChannels) {
  Open();
  menu->FreeMoneyButton();
  for (const char* name : {"Free0", "Free1", "Free2", "Free3"}) EXPECT_TRUE(Active(name)) << name;
  // The key is written past the menu, so the button can disappear only because the next panel call
  // reads the keys again.
  h.Prefs().SetInt(keys::fb, 1);
  menu->FreeMoneyButton();
  EXPECT_TRUE(Active("Free0"));
  EXPECT_FALSE(Active("Free1"));
  for (auto key : {keys::yt, keys::inst, keys::share}) h.Prefs().SetInt(key, 1);
  menu->FreeMoneyButton();
  for (const char* name : {"Free0", "Free1", "Free2", "Free3"}) EXPECT_FALSE(Active(name)) << name;
}

TEST_F(MainMenuTest, ShortArraysSkipTheirStepWithALogLine) {
  Open();
  // The arrays are cut after the start, which has already run with full ones. The commands below
  // therefore meet the short arrays on their own.
  menu->DriverHire.resize(3);
  menu->DriverEmploye.clear();
  menu->FreeMoneyButtons.clear();
  h.Prefs().SetInt(keys::coins, 100000);
  // Driver 5 has no object in either array now. The purchase still goes through and stores D(6),
  // and just the step that changes the objects is skipped.
  menu->DiverHiring(5);
  EXPECT_EQ(h.Prefs().GetInt(keys::D(6)), 1);
  EXPECT_TRUE(h.Log().Contains("DriverHire has 3 elements"));
  menu->FreeMoney(2);
  EXPECT_TRUE(h.Log().Contains("FreeMoneyButtons has 0 elements"));
  h.Prefs().SetInt(keys::D(9), 1);
  // D(9) points at index 8, past the end of both arrays. There is no check after the call: getting
  // through it is the test.
  menu->Driver();
}

// ---- Web links (configuration values) ---------------------------------------------------

class MainMenuLinks : public ::testing::Test {
protected:
  // The link settings are part of the runtime's options, so they are filled in before the runtime
  // exists. InstallGame then runs before the menu is built, and the first frame comes last because
  // it runs the menu's start.
  MainMenuLinks() {
    engine::RuntimeOptions options;
    // The "rateus" command appends this id to the store page setting, which is why that setting
    // ends in "id=".
    options.app.packageId = "com.example.bus";
    options.app.settings = {{"links.privacyPolicy", "https://example.com/privacy"},
                            {"links.storePage", "https://store.example.com/details?id="},
                            {"links.moreGames", ""},
                            {"links.videoChannel", "https://video.example.com/maker"},
                            {"links.promo", "https://example.com/promo"}};
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    InstallGame(*runtime);
    menu = &BuildMainMenu(runtime->ActiveScene());
    // Stored before the first frame, so the start pays no bonus and the tests count coins from 0.
    runtime->GetPrefs().SetInt(keys::onceOnce, 1);
    runtime->Frame(1.0f / 60);
  }
  // The list grows over a whole test and keeps the order of opening, so a check compares
  // everything opened so far.
  const std::vector<std::string>& Opened() { return runtime->GetLinks().Opened(); }

  // The runtime owns the scene the menu lives in. The plain pointer below is valid as long as this
  // runtime is.
  std::unique_ptr<engine::Runtime> runtime;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenuLinks, CommandsOpenTheConfiguredLinksAndAnEmptyLinkOpensNothing) {
  menu->MenuSelection("policy");
  menu->MenuSelection("rateus");
  menu->MenuSelection("more");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.com/privacy",
                                                "https://store.example.com/details?id=com.example.bus"}));
  EXPECT_FALSE(runtime->GetLog().Contains("refused"));
}

TEST_F(MainMenuLinks, FreeMoneyChannelOpensItsPageAndPays) {
  menu->FreeMoney(0);
  EXPECT_EQ(runtime->GetPrefs().GetInt(keys::coins), 3000);
  EXPECT_EQ(runtime->GetPrefs().GetInt(keys::yt), 1);
  EXPECT_FALSE(menu->FreeMoneyButtons[0]->ActiveSelf());
  EXPECT_TRUE(menu->Money->ActiveSelf());
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://video.example.com/maker"});
  // A channel whose page is not configured still pays.
  menu->FreeMoney(1);
  // The second reward brings 3000 to 6000, while the list of opened links stays at one entry.
  EXPECT_EQ(runtime->GetPrefs().GetInt(keys::coins), 6000);
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(MainMenuLinks, ButtonLinksAreWebLinksOrNamesOfConfiguredLinks) {
  menu->Open_URL("https://example.com/given");
  // A bare name is looked up among the settings with "links." in front, so "promo" opens the page
  // stored as links.promo.
  menu->Ad("promo");
  menu->Open_URL("unconfigured");
  // Having a scheme is not enough: a file address is neither a web link nor a configured name, so
  // it does not reach the list.
  menu->Open_URL("file:///etc/passwd");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.com/given", "https://example.com/promo"}));
}

// ---- The fixture scene of the end-to-end scenarios --------------------------------------

using testing_support::SourceDir;

// A fresh store through the first-run bonus, the daily reward, free money and a hired driver
// to the start of career level 0, by the fixture's own buttons (as the scenario plays it).
TEST(MainMenuScene, FirstDayFromAFreshStoreToCareerLevelZero) {
  Harness h;
  h.DefineScene("city", [](engine::Scene& scene) { scene.CreateObject("Road"); });
  // The scene comes from the fixture file and not from BuildMainMenu, so the object paths below
  // are the file's own. Loading errors are reported one by one before the test gives up.
  const auto errors =
      engine::content::LoadSceneFileAsActive(h.Rt(), SourceDir() + "/tests/e2e/scenes/frontend_mainmenu.scene.json");
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  ASSERT_TRUE(errors.empty());
  // The ASSERT leaves just this lambda, so a missing button is reported without a null access and
  // the test goes on. Click returns false for a locked button, which also counts as a failure
  // here.
  auto press = [&](const char* path) {
    auto* button = h.Find(path).Get<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_TRUE(button->Click()) << path;
  };
  h.Frames(2);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 5000);
  EXPECT_EQ(h.Find("Canvas/Coins").Get<engine::TextLabel>()->text, "5000");
  EXPECT_EQ(h.Find("Canvas/Daily/Status").Get<engine::TextLabel>()->text, "Claim Your Reward!!");
  press("Canvas/Daily/Claim0");
  // The first daily reward adds 2500 to the 5000 of the first run.
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 7500);
  press("Canvas/FreeMoney/Free3");
  press("Canvas/Drivers/Hire0");
  // Free money adds 3000 to the 7500, and driver 0 costs 10100, which leaves 400. Without either
  // reward the balance would not cover the driver.
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 400);
  EXPECT_EQ(h.Prefs().GetInt(keys::D(1)), 1);
  EXPECT_TRUE(h.Find("Canvas/Drivers/Employed0").ActiveSelf());
  press("Canvas/Career/L0");
  EXPECT_FALSE(h.Find("Canvas/Career/L1").Get<engine::Button>()->Click());  // still locked
  press("Canvas/Play");
  // The checks at 2.45 s and 2.55 s lie on either side of the 2.5 s wait that "play" starts.
  h.Seconds(2.45);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "frontend_mainmenu");
  h.Seconds(0.1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 1);
  EXPECT_EQ(Shared(h.Rt()).MainMenu.LevelNumber, 0);
}

}  // namespace
}  // namespace game
