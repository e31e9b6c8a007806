/*
 * Runs a parking scene from its start to the next scene load, with the level number and progress
 * flags kept in shared state. Start applies the stored settings, shows the level's objects and
 * holds the bus kinematic; ButtonFunction then schedules SoundStart, which releases it. Pausing
 * works through the time scale, while Replay and Next reload the active scene so that Start sets
 * everything up again. Missing panels, images, labels or bus parts are logged and skipped.
 */
#include "game/parking/GamePlayParking.h"

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/vehicle/VehicleSystem.h"

namespace game {

void GamePlayParking::Start() {
  // Paused sets the time scale to 0 and neither Replay nor Next restores it, so the scene sets it
  // back here.
  GetTime().timeScale = 1;
  SetBusKinematic(true);
  engine::Prefs& prefs = GetPrefs();
  // A stored value other than 0 means muted, so a key that reads 0 gives full volume.
  if (musicplay) musicplay->volume = prefs.GetInt(keys::Music) != 0 ? 0.0f : 1.0f;
  if (clickSound) clickSound->volume = prefs.GetInt(keys::Sound) != 0 ? 0.0f : 1.0f;
  GamePlayParkingStatics& statics = Shared(*this).GamePlayParking;
  statics.isParkingLevel = false;
  statics.isCompleted = false;
  statics.isFailed = false;
  const int level = Shared(*this).MainMenu.levelNo;
  if (level >= 0 && static_cast<std::size_t>(level) < Level.size() && Level[static_cast<std::size_t>(level)])
    Level[static_cast<std::size_t>(level)]->SetActive(true);
  else
    GetLog().Warning("GamePlayParking on " + Object().Path() + ": no level group for MainMenu.levelNo " +
                     std::to_string(level) + " among " + std::to_string(Level.size()));
  SetChanceText("3 / 3");
  // Control 0 selects the steering wheel; every other stored value selects the touch buttons.
  packages::VehicleSystem::Of(GetRuntime()).controlScheme =
      prefs.GetInt(keys::Control) == 0 ? packages::ControlScheme::SteeringWheel : packages::ControlScheme::TouchButtons;
  if (ADManager* ad = ADManager::Instance(GetRuntime())) {
    ad->HideBannerTopRight();
    ad->HideBannerBottomLeft();
  }
}

void GamePlayParking::Paused() {
  GetTime().timeScale = 0;
  ShowPanel(kPausePanel, true);
  if (ADManager* ad = ADManager::Instance(GetRuntime())) {
    ad->ShowBannerTopRight();
    ad->ShowBannerBottomLeft();
    ad->ShowBannerBottomRight();
  }
}

void GamePlayParking::Resume() {
  GetTime().timeScale = 1;
  ShowPanel(kPausePanel, false);
  if (ADManager* ad = ADManager::Instance(GetRuntime())) {
    ad->HideBannerTopRight();
    ad->HideBannerBottomLeft();
    ad->HideBannerBottomRight();
  }
}

void GamePlayParking::Replay() {
  GetScenes().Load(GetScenes().ActiveBuildIndex());
  if (ADManager* ad = ADManager::Instance(GetRuntime())) ad->HideBannerBottomRight();
}

void GamePlayParking::Next() {
  int& level = Shared(*this).MainMenu.levelNo;
  // The size is cast before 1 is subtracted, so an empty list gives -1 instead of wrapping round.
  // With 10 levels, levelNo 8 becomes 9 and the scene reloads; at 9 the menu is loaded and the
  // number stays. The increment goes through a reference into shared state, which is where Start
  // reads the level to show.
  if (level < static_cast<int>(Level.size()) - 1) {
    ++level;
    GetScenes().Load(GetScenes().ActiveBuildIndex());
  } else {
    Shared(*this).GamePlayParking.isParkingLevel = true;
    GetScenes().Load(scenes::MainMenuIndex);
    if (ADManager* ad = ADManager::Instance(GetRuntime())) ad->HideBannerBottomLeft();
  }
  if (ADManager* ad = ADManager::Instance(GetRuntime())) ad->HideBannerBottomRight();
}

void GamePlayParking::Home() {
  // Home can be reached with the game paused, so time runs again before the menu loads.
  GetTime().timeScale = 1;
  GetScenes().Load(scenes::MainMenuIndex);
  if (ADManager* ad = ADManager::Instance(GetRuntime())) {
    ad->HideBannerBottomLeft();
    ad->HideBannerBottomRight();
  }
}

void GamePlayParking::ButtonFunction() {
  Shared(*this).ControlButton.enginestart = true;
  // SoundStart is named by text here and must match the name registered in Describe. The bus stays
  // held until that delayed call runs.
  Invoke("SoundStart", 1.0f);
}

void GamePlayParking::SoundStart() {
  Shared(*this).ControlButton.engineSoundStart = true;
  SetBusKinematic(false);
}

void GamePlayParking::BtnDown() {
  if (horn) horn->Play();
}

void GamePlayParking::BtnUp() {
  if (horn) horn->Stop();
}

// The button text selects the action: "m" toggles the panel and works without a player, "s"
// pauses, "r" resumes or starts, and "n" and "p" step through the tracks. Other texts do nothing.
void GamePlayParking::Music(const std::string& button) {
  if (button == "m") {
    if (musicpanel)
      musicpanel->SetActive(!musicpanel->ActiveInHierarchy());
    else
      GetLog().Warning("GamePlayParking on " + Object().Path() + ": no musicpanel");
  }
  if (!musicplay) {
    if (button == "s" || button == "r" || button == "n" || button == "p")
      GetLog().Warning("GamePlayParking on " + Object().Path() + ": no musicplay");
    return;
  }
  if (button == "s") musicplay->Pause();
  if (button == "r") {
    // A paused track continues through UnPause; Play is for a player that is not paused.
    if (musicplay->IsPaused())
      musicplay->UnPause();
    else
      musicplay->Play();
  }
  const int tracks = static_cast<int>(audios.size());
  // Stepping stops at both ends instead of wrapping, and needs a playing track. With 3 tracks, "n"
  // acts from 0 and 1, and "p" from 1 and 2.
  if (button == "n" && musicL < tracks - 1 && musicplay->IsPlaying()) SetTrack(musicL + 1);
  if (button == "p" && musicL > 0 && musicplay->IsPlaying()) SetTrack(musicL - 1);
}

void GamePlayParking::SetTrack(int track) {
  // Stored before the range check, so "p" can walk an oversized start back into range: with 3
  // tracks and musicL 5, it passes 4 and 3 without changing the clip, then plays track 2.
  musicL = track;
  // musicL may come from the scene data beyond the array; the guard above keeps track in range
  // only from a valid start, so check again.
  if (track < 0 || track >= static_cast<int>(audios.size())) return;
  musicplay->clip = audios[static_cast<std::size_t>(track)];
  musicplay->Play();
}

void GamePlayParking::ShowPanel(std::size_t index, bool show) { Show(Panel, index, show, "Panel"); }

void GamePlayParking::ShowImage(std::size_t index, bool show) { Show(Img, index, show, "Img"); }

void GamePlayParking::SetChanceText(const std::string& text) {
  if (_chanceText)
    _chanceText->text = text;
  else
    GetLog().Warning("GamePlayParking on " + Object().Path() + ": no _chanceText");
}

void GamePlayParking::Show(const std::vector<engine::SceneObject*>& objects, std::size_t index, bool show,
                           std::string_view what) {
  if (index >= objects.size() || !objects[index]) {
    GetLog().Warning("GamePlayParking on " + Object().Path() + ": no " + std::string(what) + "[" +
                     std::to_string(index) + "]");
    return;
  }
  objects[index]->SetActive(show);
}

void GamePlayParking::SetBusKinematic(bool kinematic) {
  // An empty Bus list, a null first entry and a bus without a body all end as null here and share
  // one warning.
  engine::PhysicsBody* body = !Bus.empty() && Bus[0] ? Bus[0]->Get<engine::PhysicsBody>() : nullptr;
  if (!body) {
    GetLog().Warning("GamePlayParking on " + Object().Path() + ": Bus[0] has no physics body");
    return;
  }
  body->isKinematic = kinematic;
}

}  // namespace game
