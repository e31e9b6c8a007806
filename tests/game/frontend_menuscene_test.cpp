// The second menu scene and its companions: the intro and "skip", the openings, the first-run
// bonus, the choosers at both ends, the music player, level locks, loading and the camera fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/LevelLock.h"
#include "game/frontend/LevelLockImages.h"
#include "game/frontend/MenuCamera.h"
#include "game/frontend/MenuScene.h"
#include "game/frontend/loading.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "packages/vehicle/VehicleSystem.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// The number in an object's name equals its index in the returned vector, so a test can use the
// path "Panel4" or Panels[4] for the same object.
std::vector<engine::SceneObject*> Row(engine::Scene& scene, const std::string& stem, int count, bool active = false) {
  std::vector<engine::SceneObject*> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(&scene.CreateObject(stem + std::to_string(i)));
    out.back()->SetActive(active);
  }
  return out;
}

MenuScene& BuildMenu(engine::Scene& scene) {
  // Objects made this way start switched off, so finding one active later proves that the menu
  // turned it on.
  auto hidden = [&](const std::string& name) {
    engine::SceneObject& o = scene.CreateObject(name);
    o.SetActive(false);
    return &o;
  };
  auto& menu = scene.CreateObject("Menu").Add<MenuScene>();
  menu.cams = Row(scene, "Cam", 2);
  // The tests depend on these indexes: 0 is the intro's title, 1 the main panel, 4 the settings, 5
  // the exit question, 6 the profile and 9 the panel that "play" opens.
  menu.Panels = Row(scene, "Panel", 10);
  menu.Startscene = &scene.CreateObject("Startscene");
  menu.MainCam = hidden("MainCam");
  menu.SkipBtn = hidden("Skip");
  menu.storescene = hidden("StoreScenery");
  menu.Menuscene = &scene.CreateObject("MenuScenery");
  menu.coinbar = hidden("Coinbar");
  menu.TotalCoins = &scene.CreateObject("TotalCoins").Add<engine::TextLabel>();
  // Locks start visible, the opposite of the other rows, because the menu opens a level by hiding
  // its lock.
  menu.levellock = Row(scene, "Lock", 10, true);
  menu.lvlimg = Row(scene, "LevelImage", 10);
  // The three quality rows have four entries each and move together. The shadow and distance
  // choosers below have three options, each with a text row and a line row of the same length.
  menu.bg = Row(scene, "QualityBg", 4);
  menu.qualitytext = Row(scene, "QualityText", 4);
  menu.Qlines = Row(scene, "QualityLine", 4);
  menu.shadowtext = Row(scene, "ShadowText", 3);
  menu.Shlines = Row(scene, "ShadowLine", 3);
  menu.cameratxt = Row(scene, "FarText", 3);
  menu.cameralines = Row(scene, "FarLine", 3);
  menu.light = &scene.CreateObject("Sun").Add<engine::Light>();
  menu.musicplay = &scene.CreateObject("Music").Add<engine::SoundPlayer>();
  auto& assets = scene.GetRuntime().GetAssets();
  for (const char* name : {"track0", "track1", "track2"}) {
    auto* clip = assets.Find<engine::SoundClip>(name);
    // The clips outlast the scene, and several tests open the menu more than once, so an existing
    // clip is reused.
    if (!clip) {
      clip = &assets.Add<engine::SoundClip>(name);
      clip->length = 60;
    }
    menu.audios.push_back(clip);
  }
  // The player starts on the track that matches index 0 of the menu's track counter.
  menu.musicplay->clip = menu.audios[0];
  // The two music buttons show opposite states, so one starts hidden and the other visible.
  // Pausing swaps them.
  menu.musicstopbtn = hidden("MusicStopped");
  menu.musicplaybtn = &scene.CreateObject("MusicPlaying");
  return menu;
}

class MenuSceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs at each load, so after a reload the pointer leads to the new menu and not to the one
    // that was unloaded.
    h.DefineScene("Menu", [this](engine::Scene& scene) { menu = &BuildMenu(scene); });
  }
  void Open() {
    h.Load("Menu");
    h.Frame();
  }
  bool Active(std::string_view path) { return h.Find(path).ActiveSelf(); }
  // Gives one digit per object in index order, so a single comparison checks both that the right
  // entry is on and that its neighbours are off.
  std::string ActiveOf(const std::vector<engine::SceneObject*>& items) {
    std::string s;
    for (auto* o : items) s += o->ActiveSelf() ? '1' : '0';
    return s;
  }

  Harness h;
  MenuScene* menu = nullptr;
};

TEST_F(MenuSceneTest, FirstStartPaysTheBonusAndTheIntroEndsOnTheProfilePanel) {
  // A balance that is not zero shows that the bonus is added to the coins: 100 + 5000 = 5100.
  h.Prefs().SetInt(keys::coins, 100);
  // The intro would stand still at time scale 0, so the start has to restore it before the
  // timeline can run.
  h.Time().timeScale = 0;
  Open();
  EXPECT_EQ(h.Time().timeScale, 1);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 5100);
  EXPECT_EQ(h.Prefs().GetInt(keys::once), 1);
  EXPECT_EQ(menu->TotalCoins->text, "5100");
  EXPECT_EQ(Shared(h.Rt()).MenuScene.controlNumber, 1);

  // The timeline: 3 s to the skip button, 10 s to the title, 2 s to the second camera, 5 s
  // to the title's end and 0.1 s to the menu.
  EXPECT_TRUE(Active("Cam0"));
  // The checks fall at 2.95, 3.05, 13.05, 15.05, 20.05 and 20.15 s, just before or after the
  // changes at 3, 13, 15, 20 and 20.1 s. A shift of a tenth of a second in a wait would show up.
  h.Seconds(2.95);
  EXPECT_FALSE(Active("Skip"));
  h.Seconds(0.1);
  EXPECT_TRUE(Active("Skip"));
  h.Seconds(10);
  EXPECT_TRUE(Active("Panel0"));
  EXPECT_TRUE(Active("Cam0"));
  h.Seconds(2);
  EXPECT_FALSE(Active("Cam0"));
  EXPECT_TRUE(Active("Cam1"));
  h.Seconds(5);
  EXPECT_FALSE(Active("Panel0"));
  // Between 20 and 20.1 s the title is already gone and the main panel is not up yet.
  EXPECT_FALSE(Active("Panel1"));
  h.Seconds(0.1);
  EXPECT_FALSE(Active("Skip"));
  EXPECT_TRUE(Active("Panel1"));
  EXPECT_FALSE(Active("Cam1"));
  EXPECT_TRUE(Active("MainCam"));
  EXPECT_TRUE(Active("Panel6"));
  EXPECT_TRUE(Active("Coinbar"));
  // Storing this key is what keeps the profile panel closed after the intro of later starts.
  EXPECT_EQ(h.Prefs().GetInt(keys::profile), 1);
  EXPECT_EQ(menu->RunningSequences("camcall"), 0);

  // The next start finds "once" at 1: no bonus; the intro no longer opens the profile.
  Open();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 5100);
  // Just past the intro's full length of 20.1 s, so its last step has run.
  h.Seconds(20.2);
  EXPECT_TRUE(Active("Panel1"));
  EXPECT_FALSE(Active("Panel6"));
}

TEST_F(MenuSceneTest, SkipEarlyStopsTheIntroAndLeavesBothIntroCamerasOn) {
  // With the profile already shown, "skip" leads to the main panel. The next test covers the other
  // branch.
  h.Prefs().SetInt(keys::profile, 1);
  Open();
  h.Seconds(1);
  menu->ButtonFunction("skip");
  EXPECT_EQ(menu->RunningSequences("camcall"), 0);
  EXPECT_TRUE(Active("Cam0"));
  EXPECT_TRUE(Active("Cam1"));
  EXPECT_TRUE(Active("MainCam"));
  EXPECT_FALSE(Active("Startscene"));
  EXPECT_TRUE(Active("Panel1"));
  EXPECT_FALSE(Active("Panel6"));
  EXPECT_TRUE(Active("Coinbar"));
  // Longer than the whole intro, so a step that had survived the skip would have shown the skip
  // button or the title by now.
  h.Seconds(25);
  EXPECT_FALSE(Active("Skip"));
  EXPECT_FALSE(Active("Panel0"));
}

TEST_F(MenuSceneTest, SkipOnTheFirstRunOpensTheProfileOnce) {
  Open();
  // The profile key is still missing, so the profile panel opens in place of the main panel.
  menu->ButtonFunction("skip");
  EXPECT_TRUE(Active("Panel6"));
  EXPECT_FALSE(Active("Panel1"));
  EXPECT_EQ(h.Prefs().GetInt(keys::profile), 1);
}

TEST_F(MenuSceneTest, ResetOpensOnSettingsAndAHomeFromALevelOpensOnTheMainPanel) {
  Open();
  // The flag is kept in the shared state because reset reloads the scene, and the new menu has to
  // learn how to open.
  menu->reset();
  EXPECT_TRUE(Shared(h.Rt()).MenuScene.resetall);
  h.Frame();  // the load
  h.Frame();  // its start
  EXPECT_TRUE(Active("Panel4"));
  EXPECT_TRUE(Active("MainCam"));
  // The start clears the flag it acted on. Otherwise later starts would open on the settings
  // again.
  EXPECT_FALSE(Shared(h.Rt()).MenuScene.resetall);
  EXPECT_EQ(menu->RunningSequences("camcall"), 0);

  // Set by hand here in place of a level's home button. Like the reset flag, it is used up by one
  // start.
  Shared(h.Rt()).ControlButton.main = true;
  Open();
  EXPECT_TRUE(Active("Panel1"));
  EXPECT_TRUE(Active("Coinbar"));
  EXPECT_TRUE(Active("MainCam"));
  EXPECT_FALSE(Shared(h.Rt()).ControlButton.main);
  EXPECT_EQ(menu->RunningSequences("camcall"), 0);

  Open();  // neither flag: the intro again
  EXPECT_EQ(menu->RunningSequences("camcall"), 1);
}

TEST_F(MenuSceneTest, LevelLocksOpenFromTheStoredLevelKeys) {
  h.Prefs().SetInt(keys::l(1), 1);
  h.Prefs().SetInt(keys::l(10), 1);
  Open();
  // Level keys count from 1 and locks from 0, so l(1) hides lock 0 and l(10) hides lock 9. A 0 in
  // the string is a hidden lock, which means an open level.
  EXPECT_EQ(ActiveOf(menu->levellock), "0111111110");
}

TEST_F(MenuSceneTest, ChoosersStopAtBothEndsAndReshowTheEndOption) {
  Open();
  // Index 2 is the last of three options, so surplus presses leave the chooser there.
  for (int i = 0; i < 3; ++i) menu->camerafarIncrease();
  EXPECT_EQ(Shared(h.Rt()).MenuScene.camfar, 2);
  EXPECT_EQ(ActiveOf(menu->cameratxt), "001");
  EXPECT_EQ(ActiveOf(menu->cameralines), "001");
  // A neighbour is switched on by hand, because a press at the end must not simply return: it
  // still shows the end option and hides the one beside it.
  menu->cameratxt[1]->SetActive(true);
  menu->camerafarIncrease();  // at the top: option 2 again, option 1 hidden
  EXPECT_EQ(ActiveOf(menu->cameratxt), "001");
  for (int i = 0; i < 3; ++i) menu->camerafarDecrease();
  EXPECT_EQ(Shared(h.Rt()).MenuScene.camfar, 0);
  EXPECT_EQ(ActiveOf(menu->cameratxt), "100");

  // Five presses are more than the four options need, so the number must stop at 3. All three rows
  // have to agree on it.
  for (int i = 0; i < 5; ++i) menu->CarNumberIncrease();
  EXPECT_EQ(menu->carNumber, 3);
  EXPECT_EQ(ActiveOf(menu->bg), "0001");
  EXPECT_EQ(ActiveOf(menu->qualitytext), "0001");
  EXPECT_EQ(ActiveOf(menu->Qlines), "0001");
  for (int i = 0; i < 5; ++i) menu->CarNumberDecrease();
  EXPECT_EQ(menu->carNumber, 0);
  EXPECT_EQ(ActiveOf(menu->Qlines), "1000");

  menu->shadowDecrease();  // at the bottom: option 0 shown, option 1 hidden
  EXPECT_EQ(menu->shadowNumber, 0);
  EXPECT_EQ(ActiveOf(menu->shadowtext), "100");
  menu->shadowIncrease();
  menu->shadowIncrease();
  menu->shadowIncrease();
  EXPECT_EQ(menu->shadowNumber, 2);
  EXPECT_EQ(ActiveOf(menu->Shlines), "001");
}

// The quality chooser shows and keeps the stored graphics setting that the first menu's settings
// drop-down shows: the two never disagree.
TEST_F(MenuSceneTest, QualityChooserShowsAndStoresTheOneGraphicsSetting) {
  // Stored before the start, which has to take the chooser's number from this key.
  h.Prefs().SetInt(keys::Quality, 2);
  Open();
  EXPECT_EQ(menu->carNumber, 2);
  EXPECT_EQ(ActiveOf(menu->qualitytext), "0010");
  EXPECT_EQ(ActiveOf(menu->bg), "0010");
  EXPECT_EQ(ActiveOf(menu->Qlines), "0010");
  menu->CarNumberIncrease();
  // One press both moves the chooser from 2 to 3 and writes the new value to the store.
  EXPECT_EQ(h.Prefs().GetInt(keys::Quality), 3);
  for (int i = 0; i < 5; ++i) menu->CarNumberDecrease();
  EXPECT_EQ(h.Prefs().GetInt(keys::Quality), 0);
  EXPECT_EQ(ActiveOf(menu->qualitytext), "1000");

  // A value out of the chooser's range shows its nearest option.
  h.Prefs().SetInt(keys::Quality, 9);
  Open();
  // The stored 9 is limited to 3, the last of the four options.
  EXPECT_EQ(ActiveOf(menu->qualitytext), "0001");
}

TEST_F(MenuSceneTest, ShadowOptionIsAppliedAndStoredEveryFrame) {
  Open();
  struct Case {
    int option;
    engine::LightShadows shadows;
  };
  for (const Case c : {Case{0, engine::LightShadows::Soft}, Case{1, engine::LightShadows::Hard},
                       Case{2, engine::LightShadows::None}}) {
    // The field is set directly, without a chooser call, so the frame's own update has to carry it
    // to the light and the store.
    menu->shadowNumber = c.option;
    h.Frame();
    EXPECT_EQ(menu->light->shadows, c.shadows);
    EXPECT_EQ(h.Prefs().GetInt(keys::shadow), c.option);
  }
  // The cast is not checked at run time. It relies on the harness keeping its keys in a
  // MemoryPrefsStorage, whose write counter is needed here.
  auto& storage = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage());
  // Taken after the last option has been stored, so the ten frames that follow should add nothing.
  const int writes = storage.writes;
  h.Frames(10);
  EXPECT_EQ(storage.writes, writes);  // an unchanged option costs no writes
}

TEST_F(MenuSceneTest, ControlLayoutSwitchesBetweenZeroAndOne) {
  Open();
  // A reference into the shared state, so it shows later changes without being read again.
  auto& control = Shared(h.Rt()).MenuScene.controlNumber;
  // The start sets the layout to 1, so this first press is already at the upper end. Of the two
  // decreases below, the second does the same at the lower end.
  menu->controlIncrease();
  EXPECT_EQ(control, 1);
  menu->controlDecrease();
  menu->controlDecrease();
  EXPECT_EQ(control, 0);
  menu->controlIncrease();
  EXPECT_EQ(control, 1);
}

TEST_F(MenuSceneTest, ControlSchemeButtonsSetTheVehiclePackagesScheme) {
  Open();
  // The scheme is held by the vehicle system of the runtime and not by the menu, so that is where
  // the result is read.
  auto& vehicles = packages::VehicleSystem::Of(h.Rt());
  menu->gyroControl();
  EXPECT_EQ(vehicles.controlScheme, packages::ControlScheme::Tilt);
  menu->BtnControl();
  EXPECT_EQ(vehicles.controlScheme, packages::ControlScheme::TouchButtons);
  menu->steeringControl();
  EXPECT_EQ(vehicles.controlScheme, packages::ControlScheme::SteeringWheel);
}

TEST_F(MenuSceneTest, MusicTracksDoNotWrapAround) {
  Open();
  // At track 0 this neither moves the counter nor starts the player.
  menu->ButtonFunction("previousmusic");
  EXPECT_EQ(menu->musicL, 0);
  EXPECT_FALSE(menu->musicplay->IsPlaying());
  menu->ButtonFunction("nextmusic");
  menu->ButtonFunction("nextmusic");
  EXPECT_EQ(menu->musicL, 2);
  EXPECT_EQ(menu->musicplay->clip, menu->audios[2]);
  EXPECT_TRUE(menu->musicplay->IsPlaying());
  menu->ButtonFunction("nextmusic");
  EXPECT_EQ(menu->musicL, 2);
  // Commands are compared letter by letter, so this spelling must match the one in the menu.
  menu->ButtonFunction("musicpuse");
  EXPECT_FALSE(menu->musicplay->IsPlaying());
  EXPECT_TRUE(Active("MusicStopped"));
  EXPECT_FALSE(Active("MusicPlaying"));
  menu->ButtonFunction("musicresume");
  EXPECT_TRUE(menu->musicplay->IsPlaying());
  EXPECT_FALSE(Active("MusicStopped"));

  // With no tracks there is no valid index to move to, so the counter keeps its old value of 2.
  menu->audios.clear();  // no tracks: neither button moves
  menu->ButtonFunction("nextmusic");
  menu->ButtonFunction("previousmusic");
  EXPECT_EQ(menu->musicL, 2);
}

TEST_F(MenuSceneTest, LevelFunctionShowsOnlyTheChosenLevelsPicture) {
  Open();
  // Another picture is switched on first, to show that choosing level 7 hides the rest as well as
  // showing its own.
  menu->lvlimg[0]->SetActive(true);
  menu->LevelFunction(7);
  EXPECT_EQ(Shared(h.Rt()).MenuScene.LevelNo, 7);
  EXPECT_EQ(ActiveOf(menu->lvlimg), "0000000100");
  menu->LevelFunction(12);  // stored as given; there is no picture to show
  EXPECT_EQ(Shared(h.Rt()).MenuScene.LevelNo, 12);
  EXPECT_EQ(ActiveOf(menu->lvlimg), "0000000000");
  EXPECT_TRUE(h.Log().Contains("lvlimg has 10 elements"));
}

TEST_F(MenuSceneTest, PanelCommandsMoveBetweenThePanels) {
  // Makes the menu open straight on the main panel, so the commands can be tried without running
  // the intro.
  Shared(h.Rt()).ControlButton.main = true;
  Open();
  menu->ButtonFunction("play");
  EXPECT_TRUE(Active("Panel9"));
  EXPECT_FALSE(Active("Panel1"));
  EXPECT_TRUE(Active("StoreScenery"));
  EXPECT_FALSE(Active("MenuScenery"));
  // These calls depend on the panel left open by the one before, so their order is part of the
  // test.
  menu->selectstore();
  EXPECT_TRUE(Active("Panel2"));
  EXPECT_FALSE(Active("Panel9"));
  EXPECT_FALSE(Active("Coinbar"));
  EXPECT_TRUE(Active("MenuScenery"));
  menu->selectlvl();
  EXPECT_TRUE(Active("Panel8"));
  menu->selectjob();
  EXPECT_TRUE(Active("Panel3"));
  EXPECT_FALSE(Active("Panel8"));
  menu->Exit();
  EXPECT_TRUE(Active("Panel5"));
  menu->no();
  EXPECT_FALSE(Active("Panel5"));
  EXPECT_TRUE(Active("Panel1"));
  menu->ButtonFunction("Settings");  // letter case differs: nothing
  EXPECT_FALSE(Active("Panel4"));
  menu->ButtonFunction("settings");
  EXPECT_TRUE(Active("Panel4"));
  menu->yes();
  EXPECT_TRUE(h.Rt().QuitRequested());
}

TEST_F(MenuSceneTest, BannerCallsFollowThePanelsOnlyWhenAManagerExists) {
  Shared(h.Rt()).ControlButton.main = true;
  Open();
  menu->ButtonFunction("settings");  // no manager: the panel still changes
  EXPECT_TRUE(Active("Panel4"));
  EXPECT_TRUE(packages::AdServices::Of(h.Rt()).Calls().empty());
  h.Add<ADManager>("Ads");
  // The manager starts in this frame. Its own calls are then cleared, so the list below holds what
  // the two commands did.
  h.Frame();
  auto& services = packages::AdServices::Of(h.Rt());
  services.ClearCalls();
  // Both commands add to one list, so a single ordered check covers them together.
  menu->ButtonFunction("settingback");
  menu->ButtonFunction("LEVELBACK");
  EXPECT_TRUE(
      services.CalledInOrder({"display.ShowBanner TopLeft 320x50", "display.ShowBanner TopRight 320x50",
                              "display.HideBanner BottomLeft 320x50", "display.HideBanner BottomRight 320x50"}));
}

TEST(LevelLock, MarksTheLevelAfterTheChosenOneEachTimeItIsEnabled) {
  struct Case {
    int levelNo;
    const char* key;  // null: nothing stored
  };
  // Chosen level n marks key l(n + 1), so 0 gives l1 and 9 gives l10. For 10 the key would be l11,
  // past the ten levels, and -1 means no level, so neither stores anything.
  const Case cases[] = {{0, "l1"}, {9, "l10"}, {10, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    Harness h;
    Shared(h.Rt()).MenuScene.LevelNo = c.levelNo;
    engine::SceneObject& won = h.Make("Won");
    // Switched off before the component is added, so the marking waits for the SetActive(true)
    // below. The check in between confirms that adding alone stores nothing.
    won.SetActive(false);
    won.Add<LevelLock>();
    EXPECT_EQ(h.Prefs().GetInt(keys::l(1)), 0);
    won.SetActive(true);
    auto& storage = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage());
    // For the refused numbers the write counter is checked instead of a key, which rules out a
    // write under any name.
    if (c.key)
      EXPECT_EQ(h.Prefs().GetInt(c.key), 1) << c.levelNo;
    else
      EXPECT_EQ(storage.writes, 0) << c.levelNo;
  }
}

TEST_F(MenuSceneTest, AWonLevelIsUnlockedAtTheNextStart) {
  // Level number 9 marks l10, and the menu's start reads that key to hide lock 9, so the two
  // classes have to agree on the key.
  Shared(h.Rt()).MenuScene.LevelNo = 9;
  h.Make("Won").Add<LevelLock>();
  Open();
  EXPECT_FALSE(menu->levellock[9]->ActiveSelf());
}

TEST(Loading, LoadsItsSceneTwoScaledSecondsAfterEachEnabling) {
  Harness h;
  h.DefineScene("Start", [](engine::Scene& scene) {
    engine::SceneObject& screen = scene.CreateObject("Loading");
    // The screen is off when the component is added, so the two seconds count from the later
    // enabling and not from the scene's start.
    screen.SetActive(false);
    screen.Add<loading>().sceneName = "Next";
  });
  h.DefineScene("Next", [](engine::Scene& scene) { scene.CreateObject("There"); });
  h.Load("Start");
  h.Time().timeScale = 0;
  h.Seconds(1);
  h.Find("Loading").SetActive(true);  // restores time, so the pause runs out
  EXPECT_EQ(h.Time().timeScale, 1);
  // 1.95 s and then 2.05 s lie on either side of the two-second wait. The second spent at time
  // scale 0 does not count.
  h.Seconds(1.95);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "Start");
  h.Seconds(0.1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "Next");
}

TEST(Loading, DisablingStopsThePendingLoad) {
  Harness h;
  h.DefineScene("Next", [](engine::Scene&) {});
  // This object is active from the beginning, so its countdown starts without a further call.
  auto& screen = h.Add<loading>("Loading");
  screen.sceneName = "Next";
  h.Seconds(1);
  h.Find("Loading").SetActive(false);
  // Three seconds in total, one more than the wait, so a load that was still pending would have
  // happened.
  h.Seconds(2);
  EXPECT_NE(h.Rt().GetScenes().ActiveName(), "Next");
}

TEST(MenuCamera, FieldOfViewFollowsTheScreenShape) {
  struct Case {
    int width, height;
    float fov;
  };
  // The limit is a width of 1.9 times the height: 1900 by 1000 still gives 60, while 1899 by 1000
  // gives 72. The common 1920 by 1080 is about 1.78 and falls on the 72 side.
  const Case cases[] = {{2000, 1000, 60}, {1920, 1080, 72}, {1900, 1000, 60}, {1899, 1000, 72}, {1000, 1000, 72}};
  for (const Case& c : cases) {
    Harness h;
    engine::UiSystem::Of(h.Rt()).SetScreenSize(c.width, c.height);
    auto& main = h.Add<engine::Camera>("Main Camera");
    // The result is read from this tagged camera and not from the one on the object that carries
    // MenuCamera.
    h.Find("Main Camera").SetTag("MainCamera");
    h.Add<engine::Camera>("MenuCam");
    h.Add<MenuCamera>("MenuCam");
    h.Frame();
    EXPECT_EQ(main.fieldOfView, c.fov) << c.width << "x" << c.height;
  }
}

TEST(LevelLockImages, ChangesNothingWhileLevelsReadsZero) {
  Harness h;
  auto& images = h.Add<LevelLockImages>("Locks");
  // Both objects start active and nothing has been stored in this harness, so a frame that hid or
  // switched either of them would be noticed.
  images.images = {&h.Make("A"), &h.Make("B")};
  h.Frame();
  EXPECT_TRUE(h.Find("A").ActiveSelf());
  EXPECT_TRUE(h.Find("B").ActiveSelf());
}

}  // namespace
}  // namespace game
