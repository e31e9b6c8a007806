/*
 * Drives the second menu as a set of numbered panels, cameras and scene groups that are switched
 * on and off by button names. Start chooses between the settings panel, the main panel and the
 * timed intro camcall, using one-shot flags in the shared state, then restores the stored quality
 * choice and level locks. From there ButtonFunction and the select methods move between panels by
 * showing one and hiding the other, so each must name both. The choosers step a number and swap
 * the display for its neighbour; Update applies and stores the shadow choice.
 */
#include "game/frontend/MenuScene.h"

#include <algorithm>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/FrontendUtil.h"
#include "game/services/ADManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/vehicle/VehicleSystem.h"

namespace game {

void MenuScene::Describe(engine::TypeBuilder<MenuScene>& t) {
  t.Field("cams", &MenuScene::cams)
      .Field("Panels", &MenuScene::Panels)
      .Field("Startscene", &MenuScene::Startscene)
      .Field("MainCam", &MenuScene::MainCam)
      .Field("SkipBtn", &MenuScene::SkipBtn)
      .Field("storescene", &MenuScene::storescene)
      .Field("Menuscene", &MenuScene::Menuscene)
      .Field("coinbar", &MenuScene::coinbar)
      .Field("TotalCoins", &MenuScene::TotalCoins)
      .Field("levellock", &MenuScene::levellock)
      .Field("lvlimg", &MenuScene::lvlimg)
      .Field("bg", &MenuScene::bg)
      .Field("qualitytext", &MenuScene::qualitytext)
      .Field("Qlines", &MenuScene::Qlines)
      .Field("shadowtext", &MenuScene::shadowtext)
      .Field("Shlines", &MenuScene::Shlines)
      .Field("cameratxt", &MenuScene::cameratxt)
      .Field("cameralines", &MenuScene::cameralines)
      .Field("light", &MenuScene::light)
      .Field("musicplay", &MenuScene::musicplay)
      .Field("audios", &MenuScene::audios)
      .Field("musicstopbtn", &MenuScene::musicstopbtn)
      .Field("musicplaybtn", &MenuScene::musicplaybtn);
  t.Op("ButtonFunction", &MenuScene::ButtonFunction)
      .Op("LevelFunction", &MenuScene::LevelFunction)
      .Op("reset", &MenuScene::reset)
      .Op("selectlvl", &MenuScene::selectlvl)
      .Op("selectjob", &MenuScene::selectjob)
      .Op("selectstore", &MenuScene::selectstore)
      .Op("CarNumberIncrease", &MenuScene::CarNumberIncrease)
      .Op("CarNumberDecrease", &MenuScene::CarNumberDecrease)
      .Op("shadowIncrease", &MenuScene::shadowIncrease)
      .Op("shadowDecrease", &MenuScene::shadowDecrease)
      .Op("camerafarIncrease", &MenuScene::camerafarIncrease)
      .Op("camerafarDecrease", &MenuScene::camerafarDecrease)
      .Op("controlIncrease", &MenuScene::controlIncrease)
      .Op("controlDecrease", &MenuScene::controlDecrease)
      .Op("BtnControl", &MenuScene::BtnControl)
      .Op("steeringControl", &MenuScene::steeringControl)
      .Op("gyroControl", &MenuScene::gyroControl)
      .Op("Exit", &MenuScene::Exit)
      .Op("yes", &MenuScene::yes)
      .Op("no", &MenuScene::no)
      .Op("Open_URL", &MenuScene::Open_URL);
}

// The panel numbers are fixed by the scene's array order. As the buttons use them, 1 is the main
// panel, 4 settings, 5 the exit question, 6 the profile and 9 the store; 2, 8 and 3 follow the
// store on the way to a job.
void MenuScene::SetPanel(int index, bool active) { Show(At(*this, Panels, index, "Panels"), active); }

void MenuScene::Start() {
  auto& shared = Shared(*this);
  auto& prefs = GetPrefs();
  GetTime().timeScale = 1;
  // Each flag is cleared by the branch that uses it, so a later start without a new request plays
  // the intro. When both are set, resetall wins and the other waits for the next start.
  if (shared.MenuScene.resetall) {
    Show(MainCam, true);
    SetPanel(4, true);
    shared.MenuScene.resetall = false;
  } else if (shared.ControlButton.main) {
    Show(coinbar, true);
    SetPanel(1, true);
    Show(MainCam, true);
    shared.ControlButton.main = false;
  } else {
    StartSequence("camcall", camcall());
  }
  // The quality chooser shows the one stored graphics setting that the first menu's drop-down
  // shows too, not an option of its own that starts at 0 and disagrees with it.
  carNumber = std::clamp(prefs.GetInt(keys::Quality), 0, kQualityOptions - 1);
  // Every pass shows the stored option again and hides one other, which leaves a single option
  // visible however the scene was saved. The clamp above keeps an out-of-range stored value from
  // indexing beyond the options.
  for (int option = 0; option < kQualityOptions; ++option)
    if (option != carNumber) ShowQuality(carNumber, option);
  shared.MenuScene.controlNumber = 1;
  // Guarded by keys::once, while MainMenu guards its own bonus with keys::onceOnce. The total is
  // written to the label after this block, so it already includes the bonus.
  if (prefs.GetInt(keys::once) == 0) {
    EarnCoins(prefs, kFirstRunBonus);
    prefs.SetInt(keys::once, 1);
  }
  SetNumber(TotalCoins, prefs.GetInt(keys::coins));
  // Key l(n) belongs to entry n - 1. After LevelFunction(0), LevelLock sets l(1), and the next
  // start hides levellock[0].
  for (int n = 1; n <= 10; ++n)
    if (prefs.GetInt(keys::l(n)) == 1) Show(At(*this, levellock, n - 1, "levellock"), false);
}

// The shadow buttons only change shadowNumber; the light and the stored key follow here on the
// next frame. The values mean 0 soft, 1 hard and 2 none, and the range test protects the table
// lookup.
void MenuScene::Update() {
  static constexpr engine::LightShadows kShadows[] = {engine::LightShadows::Soft, engine::LightShadows::Hard,
                                                      engine::LightShadows::None};
  if (light && shadowNumber >= 0 && shadowNumber <= 2) light->shadows = kShadows[shadowNumber];
  GetPrefs().SetInt(keys::shadow, shadowNumber);  // unchanged values cost no I/O
}

// Timeline from the start: camera 0 at once, the skip button at 3 seconds, panel 0 at 13, camera 1
// at 15, panel 0 gone at 20, and the main panel with the main camera at 20.1.
engine::Sequence MenuScene::camcall() {
  Show(At(*this, cams, 0, "cams"), true);
  co_await engine::Wait(3);
  Show(SkipBtn, true);
  co_await engine::Wait(10);
  SetPanel(0, true);
  co_await engine::Wait(2);
  Show(At(*this, cams, 0, "cams"), false);
  Show(At(*this, cams, 1, "cams"), true);
  co_await engine::Wait(5);
  SetPanel(0, false);
  co_await engine::Wait(0.1);
  Show(SkipBtn, false);
  SetPanel(1, true);
  Show(At(*this, cams, 1, "cams"), false);
  Show(MainCam, true);
  auto& prefs = GetPrefs();
  // On the first visit the profile panel opens on top of the main panel. The key is set as soon as
  // it is shown, not when the player leaves it.
  if (prefs.GetInt(keys::profile) == 0) {
    SetPanel(6, true);
    prefs.SetInt(keys::profile, 1);
  }
  Show(coinbar, true);
}

// Without an ad manager the call does nothing, so panel changes work the same with or without ads.
void MenuScene::BottomBanners(bool show) {
  ADManager* ads = Ads(*this);
  if (!ads) return;
  if (show) {
    ads->ShowBannerBottomLeft();
    ads->ShowBannerBottomRight();
  } else {
    ads->HideBannerBottomLeft();
    ads->HideBannerBottomRight();
  }
}

void MenuScene::TopBanners(bool show) {
  ADManager* ads = Ads(*this);
  if (!ads) return;
  if (show) {
    ads->ShowBannerTopLeft();
    ads->ShowBannerTopRight();
  } else {
    ads->HideBannerTopLeft();
    ads->HideBannerTopRight();
  }
}

// Callers must have brought musicL inside the audios list, because the index is not checked here.
// Both track buttons test the new index before they change it.
void MenuScene::PlayTrack() {
  if (!musicplay) return;
  musicplay->clip = audios[static_cast<std::size_t>(musicL)];
  musicplay->Play();
}

// The names must match exactly, including odd spellings such as "musicpuse"; an unknown name does
// nothing. Going forward, "play" leads from panel 1 to 9, selectstore to 2, selectlvl to 8 and
// selectjob to 3. Going back, "jobback" returns from 8 to 2, "LEVELBACK" from 2 to 9 and
// "storeback" from 9 to 1.
void MenuScene::ButtonFunction(const std::string& ButtonName) {
  const std::string& b = ButtonName;
  if (b == "skip") {
    Show(SkipBtn, false);
    Show(Startscene, false);
    Show(At(*this, cams, 0, "cams"), true);
    Show(At(*this, cams, 1, "cams"), true);
    Show(MainCam, true);
    SetPanel(0, false);
    auto& prefs = GetPrefs();
    // Unlike the end of camcall, a first visit shows the profile panel alone; "profileback" then
    // brings up the main panel.
    if (prefs.GetInt(keys::profile) != 0) {
      SetPanel(1, true);
    } else {
      SetPanel(6, true);
      prefs.SetInt(keys::profile, 1);
    }
    Show(coinbar, true);
    // Ends the intro's pending steps. Otherwise a skip at 5 seconds would still be followed by
    // panel 0 opening at 13, over the menu.
    StopSequence("camcall");
  } else if (b == "play") {
    SetPanel(9, true);
    SetPanel(1, false);
    Show(coinbar, true);
    // The store and menu scene groups are swapped together with the panels; "storeback" and
    // selectstore swap them back.
    Show(storescene, true);
    Show(Menuscene, false);
  } else if (b == "LEVELBACK") {
    SetPanel(9, true);
    SetPanel(2, false);
    Show(storescene, true);
    Show(Menuscene, false);
    Show(coinbar, true);
    BottomBanners(false);
  } else if (b == "profileback") {
    SetPanel(1, true);
    SetPanel(6, false);
  } else if (b == "profile") {
    SetPanel(1, false);
    SetPanel(6, true);
  } else if (b == "settings") {
    SetPanel(4, true);
    SetPanel(1, false);
    TopBanners(false);
  } else if (b == "settingback") {
    SetPanel(1, true);
    SetPanel(4, false);
    TopBanners(true);
  } else if (b == "jobback") {
    SetPanel(2, true);
    SetPanel(8, false);
    BottomBanners(false);
  } else if (b == "storeback") {
    SetPanel(1, true);
    SetPanel(9, false);
    Show(storescene, false);
    Show(Menuscene, true);
    Show(coinbar, true);
  } else if (b == "musicpuse") {
    if (musicplay) musicplay->Stop();
    Show(musicstopbtn, true);
    Show(musicplaybtn, false);
  } else if (b == "musicresume") {
    if (musicplay) musicplay->Play();
    Show(musicstopbtn, false);
    Show(musicplaybtn, true);
  } else if (b == "nextmusic") {
    // No wrap-around; an empty track list has no next track.
    if (musicL + 1 < static_cast<int>(audios.size())) {
      // With three tracks musicL stops at 2, since 2 + 1 is not below 3.
      ++musicL;
      PlayTrack();
    }
  } else if (b == "previousmusic") {
    // The second test matters when the list is shorter than the current index expects, as with an
    // empty list.
    if (musicL > 0 && musicL - 1 < static_cast<int>(audios.size())) {
      --musicL;
      PlayTrack();
    }
  } else if (b == "rate") {
    OpenConfiguredLink(*this, "rate");
  } else if (b == "pp") {
    OpenConfiguredLink(*this, "privacyPolicy");
  } else if (b == "AD") {
    OpenConfiguredLink(*this, "promotedGame");
  } else if (b == "more") {
    OpenConfiguredLink(*this, "moreGames");
  }
}

// The level number is kept in the shared state, where LevelLock reads it later. All images are
// hidden first, so the highlight moves without remembering the previous choice.
void MenuScene::LevelFunction(int LevelName) {
  Shared(*this).MenuScene.LevelNo = LevelName;
  for (engine::SceneObject* image : lvlimg) Show(image, false);
  Show(At(*this, lvlimg, LevelName, "lvlimg"), true);
}

// The flag makes the reloaded menu's Start open the settings panel directly in place of the intro.
void MenuScene::reset() {
  Shared(*this).MenuScene.resetall = true;
  GetScenes().Load(scenes::Menu);
}

void MenuScene::selectlvl() {
  SetPanel(8, true);
  SetPanel(2, false);
  BottomBanners(true);
}

void MenuScene::selectjob() {
  SetPanel(3, true);
  SetPanel(8, false);
  BottomBanners(true);
}

void MenuScene::selectstore() {
  SetPanel(2, true);
  SetPanel(9, false);
  Show(storescene, false);
  Show(Menuscene, true);
  Show(coinbar, false);
}

// ---- Choosers ----------------------------------------------------------------------------

namespace {
// Shows option `shown` and hides option `hidden` of one display array; an option beyond the
// array (or below 0) is skipped, with a log line when the array is too short.
void ShowOption(const engine::Behaviour& owner, const std::vector<engine::SceneObject*>& items, std::string_view name,
                int shown, int hidden) {
  Show(At(owner, items, shown, name), true);
  if (hidden >= 0) Show(At(owner, items, hidden, name), false);
}
}  // namespace

void MenuScene::ShowQuality(int shown, int hidden) {
  ShowOption(*this, bg, "bg", shown, hidden);
  ShowOption(*this, qualitytext, "qualitytext", shown, hidden);
  ShowOption(*this, Qlines, "Qlines", shown, hidden);
}

void MenuScene::ShowShadow(int shown, int hidden) {
  ShowOption(*this, shadowtext, "shadowtext", shown, hidden);
  ShowOption(*this, Shlines, "Shlines", shown, hidden);
}

void MenuScene::ShowCameraFar(int shown, int hidden) {
  ShowOption(*this, cameratxt, "cameratxt", shown, hidden);
  ShowOption(*this, cameralines, "cameralines", shown, hidden);
}

// Hiding one neighbour is enough because the number moves by at most one. At the last option the
// number stays put and the same pair is set again, so nothing visible changes.
void MenuScene::CarNumberIncrease() {
  if (carNumber < kQualityOptions - 1) ++carNumber;
  ShowQuality(carNumber, carNumber - 1);
  GetPrefs().SetInt(keys::Quality, carNumber);
}

// The new value is stored at once under the key Start reads, so the choice is still there on the
// next visit.
void MenuScene::CarNumberDecrease() {
  if (carNumber > 0) --carNumber;
  ShowQuality(carNumber, carNumber + 1);
  GetPrefs().SetInt(keys::Quality, carNumber);
}

// Nothing is stored here because Update writes the number each frame. From 0, a press gives 1,
// shows entry 1 and hides entry 0.
void MenuScene::shadowIncrease() {
  if (shadowNumber < 2) ++shadowNumber;
  ShowShadow(shadowNumber, shadowNumber - 1);
}

void MenuScene::shadowDecrease() {
  if (shadowNumber > 0) --shadowNumber;
  ShowShadow(shadowNumber, shadowNumber + 1);
}

void MenuScene::camerafarIncrease() {
  // A reference, so the step below changes the shared value itself and not a copy.
  int& camfar = Shared(*this).MenuScene.camfar;
  if (camfar < 2) ++camfar;
  ShowCameraFar(camfar, camfar - 1);
}

void MenuScene::camerafarDecrease() {
  int& camfar = Shared(*this).MenuScene.camfar;
  // Only 1 and 2 step down; at 0 the call shows entry 0 and hides entry 1 again.
  if (camfar == 1 || camfar == 2) --camfar;
  ShowCameraFar(camfar, camfar + 1);
}

// The number has just two values, 0 and 1, and does not wrap; Start sets it to 1 on each visit.
void MenuScene::controlIncrease() {
  int& control = Shared(*this).MenuScene.controlNumber;
  if (control == 0) control = 1;
}

void MenuScene::controlDecrease() {
  int& control = Shared(*this).MenuScene.controlNumber;
  if (control == 1) control = 0;
}

// This and the next two methods set the scheme directly on the vehicle system and write no stored
// key, unlike the control choice in MainMenu.
void MenuScene::BtnControl() {
  packages::VehicleSystem::Of(GetRuntime()).controlScheme = packages::ControlScheme::TouchButtons;
}
void MenuScene::steeringControl() {
  packages::VehicleSystem::Of(GetRuntime()).controlScheme = packages::ControlScheme::SteeringWheel;
}
void MenuScene::gyroControl() {
  packages::VehicleSystem::Of(GetRuntime()).controlScheme = packages::ControlScheme::Tilt;
}

// Swaps the main panel for the exit question; no() reverses the swap and yes() quits.
void MenuScene::Exit() {
  SetPanel(1, false);
  SetPanel(5, true);
}

void MenuScene::yes() { GetRuntime().Quit(); }

void MenuScene::no() {
  SetPanel(1, true);
  SetPanel(5, false);
}

void MenuScene::Open_URL(const std::string& link) { OpenLinkArgument(*this, link); }

}  // namespace game
