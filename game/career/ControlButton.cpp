/*
 * Runs the driving HUD: its buttons, panels, labels, background music, coin payments and the ways
 * out of a level. Commands arrive through the operation names in Describe, while Update carries
 * their effects on by following the stored coin balance and the reward flags. Other components
 * find the HUD through the Instance pointer in SharedState, and requests such as fuelfull and
 * enginestart pass through flags kept there. Once a level result is shown, coin and fuel open no
 * panel and fuelclose no longer frees the bus. Start puts back the time scale, sound and flags
 * that the previous drive may have left changed.
 */
#include "game/career/ControlButton.h"

#include <charconv>
#include <iterator>
#include <string>

#include "engine/audio/Listener.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/career/CareerUtil.h"
#include "game/career/VehicleLink.h"
#include "game/services/ADManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/VehicleSystem.h"

namespace game {

using career::Show;

namespace {

void SetListener(engine::Behaviour& b, float volume) { engine::Listener::Of(b.GetRuntime()).volume = volume; }

}  // namespace

// The strings are the names scene data uses for the fields and operations, so renaming one here
// breaks its link to scenes that hold the old name.
void ControlButton::Describe(engine::TypeBuilder<ControlButton>& t) {
  t.Field("completepanel", &ControlButton::completepanel)
      .Field("failpnl", &ControlButton::failpnl)
      .Field("pausepnl", &ControlButton::pausepnl)
      .Field("coinpnl", &ControlButton::coinpnl)
      .Field("fuelpnl", &ControlButton::fuelpnl)
      .Field("Loadingpanel", &ControlButton::Loadingpanel)
      .Field("musicpanel", &ControlButton::musicpanel)
      .Field("musicstopbtn", &ControlButton::musicstopbtn)
      .Field("musicplaybtn", &ControlButton::musicplaybtn)
      .Field("mapbtn", &ControlButton::mapbtn)
      .Field("rightmirror", &ControlButton::rightmirror)
      .Field("leftmirror", &ControlButton::leftmirror)
      .Field("rightmirrorFrame", &ControlButton::rightmirrorFrame)
      .Field("leftmirrorFrame", &ControlButton::leftmirrorFrame)
      .Field("Truck", &ControlButton::Truck)
      .Field("buttons", &ControlButton::buttons)
      .Field("volume", &ControlButton::volume)
      .Field("CameraCount", &ControlButton::CameraCount)
      .Field("lvlcoins", &ControlButton::lvlcoins)
      .Field("timeBonus", &ControlButton::timeBonus)
      .Field("TotalCoins", &ControlButton::TotalCoins)
      .Field("Coinspnltxt", &ControlButton::Coinspnltxt)
      .Field("fuelpnlcoins", &ControlButton::fuelpnlcoins)
      .Field("audios", &ControlButton::audios)
      .Field("musicplay", &ControlButton::musicplay)
      .Field("horn", &ControlButton::horn)
      .Field("clickSound", &ControlButton::clickSound);
  t.Op("complete", &ControlButton::complete)
      .Op("fail", &ControlButton::fail)
      .Op("coin", &ControlButton::coin)
      .Op("fuel", &ControlButton::fuel)
      .Op("fuelclose", &ControlButton::fuelclose)
      .Op("ButtonFunction", &ControlButton::ButtonFunction)
      .Op("Pause", &ControlButton::Pause)
      .Op("resume", &ControlButton::resume)
      .Op("restart", &ControlButton::restart)
      .Op("next", &ControlButton::next)
      .Op("Home", &ControlButton::Home)
      .Op("coinpnlbtn", &ControlButton::coinpnlbtn)
      .Op("fuelpnlbtn", &ControlButton::fuelpnlbtn)
      .Op("watchvedio", &ControlButton::watchvedio)
      .Op("watchvedioTool", &ControlButton::watchvedioTool)
      .Op("cancel", &ControlButton::cancel)
      .Op("changealpha", &ControlButton::changealpha)
      .Op("SoundStart", &ControlButton::SoundStart)
      .Op("BtnDown", &ControlButton::BtnDown)
      .Op("BtnUp", &ControlButton::BtnUp)
      .Op("Open_URL", &ControlButton::Open_URL)
      .Op("coinpnlbtn1", &ControlButton::coinpnlbtn1)
      .Op("fuelpnlbtn1", &ControlButton::fuelpnlbtn1);
}

// With no HUD in the scene there can be no result, so the answer is false and the caller carries
// on as during a drive.
bool LevelResultShown(const engine::Behaviour& anyone) {
  const ControlButton* hud = Shared(anyone).ControlButton.Instance;
  return hud && hud->ResultShown();
}

void ControlButton::Awake() {
  ConnectVehicle(GetRuntime());
  // Set on waking, so that other components can already find the HUD in their Start.
  Shared(*this).ControlButton.Instance = this;
}

void ControlButton::OnDestroy() {
  ControlButton*& instance = Shared(*this).ControlButton.Instance;
  // Another HUD may have put itself here in the meantime; clearing the pointer just when it is our
  // own keeps that one reachable.
  if (instance == this) instance = nullptr;
}

void ControlButton::Start() {
  SharedState& shared = Shared(*this);
  engine::Prefs& prefs = GetPrefs();
  // 1.
  shared.ControlButton.enginestart = false;
  // A restart from the pause panel leaves the scale at 0.01 and relies on this line to bring
  // normal speed back.
  GetTime().timeScale = 1;
  // 2.
  if (musicplay) musicplay->volume = prefs.GetInt(keys::Music) != 0 ? 0.0f : 1.0f;
  if (clickSound) clickSound->volume = prefs.GetInt(keys::Sound) != 0 ? 0.0f : 1.0f;
  // 3.
  shared.ControlButton.engineSoundStart = false;
  // complete mutes the listener and next does not undo it, so the following level gets its sound
  // back here.
  SetListener(*this, 1);
  // 4. The time bonus, once per scene start.
  tb = GetRandom().Range(kTimeBonusMin, kTimeBonusMax + 1);
  // 5.
  ShowBalance(prefs.GetInt(keys::coins));
  // 6.
  StartSequence("soundcall", soundcall());
  // 7.
  packages::VehicleSystem::Of(GetRuntime()).controlScheme =
      prefs.GetInt(keys::Control) == 0 ? packages::ControlScheme::SteeringWheel : packages::ControlScheme::TouchButtons;
  // 8.
  if (ADManager* ads = career::Ads(*this)) {
    ads->HideBannerTopRight();
    ads->HideBannerBottomLeft();
  }
}

void ControlButton::Update() {
  SharedState& shared = Shared(*this);
  // 1.
  if (a == 1 && volume) {
    // White leaves the picture's own colours as they are, so the slider changes nothing but how
    // see-through the buttons look.
    alpha = volume->Value();
    for (engine::SceneObject* o : buttons)
      if (engine::Image* picture = o ? o->Get<engine::Image>() : nullptr) picture->color = {1, 1, 1, alpha};
  }
  // 2. The view number over the number of views the follow camera has, so the top view reads
  // "4/4"; built in place: no string is made per frame.
  if (CameraCount) {
    const int view = packages::VehicleSystem::Of(GetRuntime()).CameraView();
    char* end = std::to_chars(cameraText_, cameraText_ + 7, view).ptr;
    *end++ = '/';
    end = std::to_chars(end, cameraText_ + sizeof cameraText_, packages::FollowCamera::kViews).ptr;
    CameraCount->text.assign(cameraText_, end);
  }
  // 3.
  if (shared.ControlButton.rewardedvideoGame) {
    // The reward becomes a request for a full tank, and its flag is cleared in the same frame;
    // left up, it would ask for fuel again on every frame.
    shared.ControlButton.fuelfull = true;
    shared.ControlButton.rewardedvideoGame = false;
  }
  // 4.
  if (shared.ControlButton.rewardedvideotool) coinpnlbtn1();
  // Coins change in many places (tolls, the other HUD, a stop paid under the result): every
  // balance label follows the store.
  if (const int coins = GetPrefs().GetInt(keys::coins); coins != shownCoins_) ShowBalance(coins);
}

// Update compares the store with shownCoins_, so it has to change together with the labels, or
// they would be rewritten every frame. TotalCoins belongs to the result panel and joins in once
// completed_ is set.
void ControlButton::ShowBalance(int coins) {
  shownCoins_ = coins;
  career::SetNumber(Coinspnltxt, coins);
  career::SetNumber(fuelpnlcoins, coins);
  if (completed_) career::SetNumber(TotalCoins, coins);
}

// Plays tracks 0 to 3 and starts over, with a wait of kMusicStep after each. It keeps its own
// track number, apart from musicL, so a track picked with nextmusic plays until the next step here
// replaces it.
engine::Sequence ControlButton::soundcall() {
  while (true) {
    for (int track = 0; track < 4; ++track) {
      PlayTrack(track);
      co_await engine::Wait(kMusicStep);
    }
  }
}

// One step of the background music: the clip, play, and the music volume. A missing track is
// skipped (its wait still runs, so the music never spins).
void ControlButton::PlayTrack(int index) {
  engine::SoundClip* clip = career::At(*this, audios, index, "audios", &reportedMusic_);
  if (!clip || !musicplay) return;
  musicplay->clip = clip;
  if (musicplay->IsActiveAndEnabled()) musicplay->Play();
  // The setting is read again for each track, so a change made during the drive is taken up when
  // the next one starts.
  musicplay->volume = GetPrefs().GetInt(keys::Music) != 0 ? 0.0f : 0.2f;
}

engine::SceneObject* ControlButton::PlayedBus(bool* reported) {
  // carNumber counts from 1 and Truck from 0, so bus 3 is Truck[2]. A carNumber of 0 gives index
  // -1, which At logs and answers with null.
  return career::At(*this, Truck, static_cast<long long>(Shared(*this).store.carNumber) - 1, "Truck", reported);
}

// ---- Commands ---------------------------------------------------------------------------

void ControlButton::ButtonFunction(const std::string& button) {
  // One operation serves many buttons, told apart by the exact text they send; a text that matches
  // no branch does nothing.
  SharedState& shared = Shared(*this);
  if (button == "EngineStart") {
    shared.ControlButton.enginestart = true;
    // enginestart is raised at once, but engineSoundStart follows after this delay, when
    // SoundStart runs.
    Invoke("SoundStart", 1);
    if (engine::SceneObject* bus = career::At(*this, Truck, 0, "Truck")) career::SetKinematic(*this, bus, false);
    // The bus in play too: EngineStop freezes that one, and a bought bus would stay frozen.
    const int played = shared.store.carNumber - 1;
    // With carNumber 3, played is 2, so Truck[0] and Truck[2] are both released. With carNumber 1
    // it is 0, and that bus has been released just above.
    if (played > 0)
      if (engine::SceneObject* bus = career::At(*this, Truck, played, "Truck")) career::SetKinematic(*this, bus, false);
  }
  if (button == "EngineStop") {
    shared.ControlButton.engineSoundStart = false;
    if (engine::SceneObject* bus = PlayedBus(nullptr)) career::SetKinematic(*this, bus, true);
  }
  if (button == "sidemirror") SideMirror();
  if (button == "music" && musicpanel) musicpanel->SetActive(!musicpanel->ActiveSelf());
  if (button == "musicpuse") {
    if (musicplay) musicplay->Stop();
    Show(musicstopbtn, true);
    Show(musicplaybtn, false);
  }
  if (button == "musicresume") {
    if (musicplay && musicplay->clip && musicplay->IsActiveAndEnabled()) musicplay->Play();
    Show(musicstopbtn, false);
    Show(musicplaybtn, true);
  }
  // The number stops at the last track instead of wrapping: with four tracks it stays at 3. An
  // empty list fails the test too, as 0 + 1 is not below 0.
  if (button == "nextmusic" && musicL + 1 < static_cast<int>(audios.size())) {
    ++musicL;
    if (musicplay && audios[static_cast<std::size_t>(musicL)]) {
      musicplay->clip = audios[static_cast<std::size_t>(musicL)];
      if (musicplay->IsActiveAndEnabled()) musicplay->Play();
    }
  }
  if (button == "previousmusic" && musicL > 0) {
    --musicL;
    if (musicL < static_cast<int>(audios.size()) && musicplay && audios[static_cast<std::size_t>(musicL)]) {
      musicplay->clip = audios[static_cast<std::size_t>(musicL)];
      if (musicplay->IsActiveAndEnabled()) musicplay->Play();
    }
  }
}

// The state being left decides what shows: 0 right, 1 left, 2 both, 3 none.
void ControlButton::SideMirror() {
  const bool right = mirror == 0 || mirror == 2;
  const bool left = mirror == 1 || mirror == 2;
  Show(rightmirror, right);
  Show(leftmirror, left);
  Show(rightmirrorFrame, right);
  Show(leftmirrorFrame, left);
  // mirror holds the state the next press will show, so it moves on after the four objects are
  // set; 3 is followed by 0.
  mirror = (mirror + 1) % 4;
}

void ControlButton::SoundStart() { Shared(*this).ControlButton.engineSoundStart = true; }

// ---- Level result -----------------------------------------------------------------------

void ControlButton::complete() {
  // Every call pays both rewards, so the caller must see to it that one finish leads to one call.
  SharedState& shared = Shared(*this);
  engine::Prefs& prefs = GetPrefs();
  SetListener(*this, 0);
  HidePanelsUnderTheResult();
  Show(completepanel, true);
  const int level = shared.MainMenu.LevelNumber;
  if (level >= 0)
    prefs.SetInt(keys::CareerLevels(level), 1);
  else
    GetLog().Warning("ControlButton on " + Object().Path() + ": level number " + std::to_string(level) +
                     " has no completion key; not marked");
  // The reward goes by MenuScene.LevelNo, a separate value from the LevelNumber behind the
  // completion key. A number outside kLevelRewards pays no level reward and leaves lvlcoins
  // untouched, but the time bonus is still paid.
  const int rewardLevel = shared.MenuScene.LevelNo;
  if (rewardLevel >= 0 && rewardLevel < static_cast<int>(std::size(kLevelRewards))) {
    const int reward = kLevelRewards[rewardLevel];
    EarnCoins(prefs, reward);
    career::SetNumber(lvlcoins, reward);
  }
  career::SetNumber(timeBonus, tb);
  EarnCoins(prefs, tb);
  // Must come before ShowBalance, which fills TotalCoins just when this is set. Both rewards are
  // in the store by now, so the total includes them.
  completed_ = true;
  ShowBalance(prefs.GetInt(keys::coins));
  if (ADManager* ads = career::Ads(*this)) {
    ads->ShowBannerTopRight();
    ads->ShowBannerBottomLeft();
    ads->ShowBannerBottomRight();
  }
}

void ControlButton::fail() {
  // A failed level pays no coins and gets no completion key. Unlike complete, this leaves the
  // listener's volume alone.
  failed_ = true;
  HidePanelsUnderTheResult();
  Show(failpnl, true);
  if (ADManager* ads = career::Ads(*this)) {
    ads->ShowBannerTopRight();
    ads->ShowBannerBottomLeft();
    ads->ShowBannerBottomRight();
  }
}

// ---- Coin panel -------------------------------------------------------------------------

// The result's buttons are the only ones left: a stop or fuel panel does not come over them.
void ControlButton::HidePanelsUnderTheResult() {
  Show(coinpnl, false);
  Show(fuelpnl, false);
}

void ControlButton::coin() {
  if (!ResultShown()) Show(coinpnl, true);
}

void ControlButton::coinpnlbtn() {
  engine::Prefs& prefs = GetPrefs();
  // With too few coins the panel stays open, so its other choices remain within reach.
  if (prefs.GetInt(keys::coins) < kStopPrice) return;
  Show(coinpnl, false);
  // The limit given here matches the test above, so a balance of exactly kStopPrice is enough for
  // both.
  if (!SpendCoins(prefs, kStopPrice, CoinTest::AtLeast(kStopPrice))) return;
  career::SetNumber(Coinspnltxt, prefs.GetInt(keys::coins));
}

void ControlButton::watchvedioTool() {
  // ShowRewarded takes no argument, so this flag, set before the call, is what tells a request
  // from the coin panel from one made by watchvedio, which sets fuelclick.
  Shared(*this).ControlButton.toolclick = true;
  if (ADManager* ads = career::Ads(*this)) ads->ShowRewarded();
}

void ControlButton::coinpnlbtn1() {
  // Update calls this method as long as the flag is up, so clearing it ends the calls. The panel
  // closes without any coins being taken.
  Shared(*this).ControlButton.rewardedvideotool = false;
  Show(coinpnl, false);
}

// ---- Fuel panel -------------------------------------------------------------------------

void ControlButton::fuel() {
  if (ResultShown()) return;  // a low tank after the finish neither holds the bus nor opens the panel
  Show(fuelpnl, true);
  // Drag 2 holds the bus back while the panel is open, and fuelclose sets it to 0.05 again. Both
  // lookups share one flag, so a missing bus or body is logged once, however often the tank runs
  // low.
  if (engine::SceneObject* bus = PlayedBus(&reportedFuelBus_)) career::SetDrag(*this, bus, 2, &reportedFuelBus_);
}

void ControlButton::fuelpnlbtn() {
  engine::Prefs& prefs = GetPrefs();
  if (prefs.GetInt(keys::coins) < kFuelPrice) return;
  if (!SpendCoins(prefs, kFuelPrice, CoinTest::AtLeast(kFuelPrice))) return;
  career::SetNumber(fuelpnlcoins, prefs.GetInt(keys::coins));
  // The purchase ends with this request; closing the panel and lowering the drag are left to
  // fuelclose.
  Shared(*this).ControlButton.fuelfull = true;
}

void ControlButton::watchvedio() {
  Shared(*this).ControlButton.fuelclick = true;
  if (ADManager* ads = career::Ads(*this)) ads->ShowRewarded();
}

void ControlButton::fuelpnlbtn1() {
  // Does on command what Update does for a fuel reward, at no cost in coins. Clearing
  // rewardedvideoGame keeps Update from asking for the same fuel again.
  SharedState& shared = Shared(*this);
  shared.ControlButton.fuelfull = true;
  shared.ControlButton.rewardedvideoGame = false;
}

void ControlButton::fuelclose() {
  Show(fuelpnl, false);
  if (ResultShown()) return;  // the finish holds the bus
  if (engine::SceneObject* bus = PlayedBus(&reportedCloseBus_)) career::SetDrag(*this, bus, 0.05f, &reportedCloseBus_);
}

// Releases a body on the HUD's own object, when the scene gives it one.
void ControlButton::cancel() {
  SetListener(*this, 1);
  Show(fuelpnl, false);
  // SetDrag would log a missing body, so it is called just when there is one; a HUD without a body
  // is a normal case here.
  if (career::BodyOf(&Object())) career::SetDrag(*this, &Object(), 0.05f);
}

// ---- Pause, scenes ----------------------------------------------------------------------

void ControlButton::Pause() {
  // The game creeps on instead of stopping: ten real seconds in the pause panel are 0.1 seconds of
  // game time.
  GetTime().timeScale = 0.01f;
  SetListener(*this, 0);
  Show(pausepnl, true);
  if (ADManager* ads = career::Ads(*this)) {
    ads->ShowBannerTopRight();
    ads->ShowBannerBottomLeft();
    ads->ShowBannerBottomRight();
  }
}

void ControlButton::resume() {
  GetTime().timeScale = 1;
  SetListener(*this, 1);
  Show(pausepnl, false);
  Show(mapbtn, true);
  if (ADManager* ads = career::Ads(*this)) {
    ads->HideBannerTopRight();
    ads->HideBannerBottomLeft();
    ads->HideBannerBottomRight();
  }
}

// A scene outside the build list (a fixture file) is reloaded by its name instead.
void ControlButton::restart() {
  // LevelNumber is left as it is, so the reloaded scene plays the same level again.
  SetListener(*this, 1);
  engine::Scenes& scenes = GetScenes();
  const int index = scenes.ActiveBuildIndex();
  if (index >= 0)
    scenes.Load(index);
  else
    scenes.Load(scenes.ActiveName());
  if (ADManager* ads = career::Ads(*this)) ads->HideBannerBottomRight();
}

void ControlButton::next() {
  // The scene change itself waits in nextcall, which gives the loading panel time on screen first.
  Show(Loadingpanel, true);
  Show(completepanel, false);
  StartSequence("nextcall", nextcall());
}

engine::Sequence ControlButton::nextcall() {
  co_await engine::Wait(1);
  // This is a reference into SharedState, so the raised number outlasts the scene: after level 4
  // the city scene loads again with 5. After level 11 it becomes 12 and the menu opens instead.
  int& level = Shared(*this).MainMenu.LevelNumber;
  ++level;
  if (level >= 12) {  // past the last level (12 after level 11): back to the menu
    GetScenes().Load(scenes::MainMenu);
  } else {
    GetScenes().Load(scenes::city);
    if (ADManager* ads = career::Ads(*this)) ads->HideBannerBottomRight();
  }
}

void ControlButton::Home() {
  SetListener(*this, 1);
  // The flag is kept in SharedState, so it can still be read after this HUD has gone with its
  // scene.
  Shared(*this).ControlButton.main = true;
  GetScenes().Load(scenes::MainMenu);
  if (ADManager* ads = career::Ads(*this)) {
    ads->HideBannerBottomLeft();
    ads->HideBannerBottomRight();
  }
}

// A one-way switch: until this is called the slider's starting value leaves the buttons alone, and
// afterwards Update applies the slider on every frame.
void ControlButton::changealpha() { a = 1; }

void ControlButton::BtnDown() {
  // The horn starts on the press, and BtnUp cuts it off on release even when the clip has not
  // finished.
  if (horn && horn->clip && horn->IsActiveAndEnabled()) horn->Play();
}

void ControlButton::BtnUp() {
  if (horn) horn->Stop();
}

void ControlButton::Open_URL(const std::string& link) { GetRuntime().GetLinks().Open(link); }

}  // namespace game
