// The parking mode: scene start, hits and chances, failure, completion and its rating, the
// level keys, the panel buttons, the engine start, the horn, the music player and the
// parking place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/content/Content.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/parking/GamePlayParking.h"
#include "game/parking/ParkingPoint.h"
#include "game/parking/PlayerParking.h"
#include "game/parking/trigger_park.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "packages/vehicle/VehicleSystem.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::BoxVolume;
using engine::PhysicsBody;
using engine::SceneObject;
using testing_support::Harness;

// Three groups make 2 the last level number with a group. Next turns back to the menu from it, and
// Start(7) lies well past it.
constexpr int kLevels = 3;

// The parking scene as the game builds it: two HUDs over one bus, three level groups.
struct ParkingScene {
  // These pointers reach into the loaded scene and belong to it, not to this struct. A new load of
  // the parking scene fills a new ParkingScene, so a pointer copied out of the old one must not be
  // used afterwards.
  std::vector<GamePlayParking*> huds;
  std::vector<SceneObject*> levels;
  SceneObject* bus = nullptr;
  PhysicsBody* body = nullptr;
  PlayerParking* player = nullptr;
  engine::TextLabel* total = nullptr;

  // The index follows the order in which BuildParking pushes the panels: 0 is Fail, 1 is Pause, 2
  // is Complete.
  SceneObject* Panel(std::size_t hud, std::size_t i) const { return huds[hud]->Panel[i]; }
  SceneObject* Img(std::size_t hud, std::size_t i) const { return huds[hud]->Img[i]; }
  std::string Label(std::size_t hud) const { return huds[hud]->_chanceText->text; }
};

// The levels, the bus and the tracks come first because each HUD takes pointers to them, and the
// player gets its list of HUDs last, once both exist.
ParkingScene BuildParking(engine::Scene& scene) {
  ParkingScene p;
  engine::Runtime& rt = scene.GetRuntime();
  SceneObject& levels = scene.CreateObject("Levels");
  for (int i = 0; i < kLevels; ++i) {
    SceneObject& level = levels.CreateChild("Level" + std::to_string(i));
    // Each group starts hidden, so a level seen active after the scene start was shown by the game
    // code and not by this setup.
    level.SetActive(false);
    p.levels.push_back(&level);
  }
  p.bus = &scene.CreateObject("Bus");
  p.bus->SetTag("Player");
  p.body = &p.bus->Add<PhysicsBody>();
  auto& box = p.bus->Add<BoxVolume>();
  // The box is 10 long and centred on the bus along z, so the front face lies 5 ahead of the bus's
  // position. The distances in the physics tests are counted from that face.
  box.size = {2.5f, 3, 10};
  box.center = {0, 1.5f, 0};
  p.player = &p.bus->Add<PlayerParking>();
  p.total = &scene.CreateObject("Total").Add<engine::TextLabel>();
  p.player->total = p.total;

  std::vector<engine::SoundClip*> tracks;
  for (int i = 0; i < 3; ++i) {
    auto& clip = rt.GetAssets().Add<engine::SoundClip>("track" + std::to_string(i));
    // Much longer than any test plays, so a track does not run out and turn IsPlaying false in the
    // middle of a check.
    clip.length = 120;
    tracks.push_back(&clip);
  }
  // The two HUDs share the bus, the level groups and the tracks, but each has its own panels,
  // images, label and players. That is why many tests check both: a change that reached only one
  // would otherwise pass.
  for (int h = 0; h < 2; ++h) {
    SceneObject& hud = scene.CreateObject("HUD" + std::to_string(h));
    auto& game = hud.Add<GamePlayParking>();
    game.Bus = {p.bus};
    game.Level = p.levels;
    // The order matters, since the game finds panels by index through kFailPanel, kPausePanel and
    // kCompletePanel.
    for (const char* name : {"Fail", "Pause", "Complete"}) {
      SceneObject& panel = hud.CreateChild(name);
      panel.SetActive(false);
      game.Panel.push_back(&panel);
    }
    // Best rating first, so the index equals the number of hits taken: no hit shows Img[0], one
    // hit Img[1], two hits Img[2].
    for (const char* name : {"Stars3", "Stars2", "Stars1"}) {
      SceneObject& img = hud.CreateChild(name);
      img.SetActive(false);
      game.Img.push_back(&img);
    }
    game._chanceText = &hud.CreateChild("Chances").Add<engine::TextLabel>();
    SceneObject& music = hud.CreateChild("Music");
    music.SetActive(false);
    game.musicpanel = &music;
    game.audios = tracks;
    game.musicplay = &hud.CreateChild("Player").Add<engine::SoundPlayer>();
    // Matches a musicL of 0, the track from which the music player test starts.
    game.musicplay->clip = tracks[0];
    game.horn = &hud.CreateChild("Horn").Add<engine::SoundPlayer>();
    game.horn->clip = tracks[0];
    game.clickSound = &hud.CreateChild("Click").Add<engine::SoundPlayer>();
    p.huds.push_back(&game);
  }
  p.player->Game = p.huds;
  return p;
}

// Runs a test against a freshly loaded parking scene. The constructor only registers the scenes;
// SetUp then calls Start, which loads one, and the builder fills p. Tests act through Hit, Finish
// and the HUDs' methods, move time on with the harness, and read the results from p, the shared
// statics and the preferences.
class Parking : public ::testing::Test {
protected:
  Parking() {
    // The lambda runs at each load and not here, so p also follows the reloads that Next and
    // Replay ask for. finish does not: only Start renews it.
    h.DefineScene("parking", [this](engine::Scene& scene) { p = BuildParking(scene); });
    h.DefineScene("MainMenu", [](engine::Scene& scene) { scene.CreateObject("Menu"); });
  }
  // The level number must be set before the load, because the scene start reads it to choose the
  // group. The obstacle for the finish is made in the new scene, and the frame at the end lets the
  // components start.
  void Start(int level = 0) {
    Shared(h.Rt()).MainMenu.levelNo = level;
    h.Load("parking");
    finish = Tagged("Finish");
    h.Frame();
  }
  // A hit on a hurdle not touched before.
  void Hit() { p.player->OnCollisionEnter(*Tagged("hurdle")); }
  // Passes the same volume at each call, so calling it twice is the same finish met twice, unlike
  // Hit, which makes a new hurdle.
  void Finish() { p.player->OnTriggerEnter(*finish); }
  GamePlayParkingStatics& Statics() { return Shared(h.Rt()).GamePlayParking; }
  // Obstacles and the finish, fed to the bus's handler directly; far off the bus's way.
  BoxVolume* Tagged(const char* tag) {
    // The counter gives each object its own name. A separate object for each hit is needed too,
    // because touching one hurdle again within kSameBumpSeconds costs nothing.
    SceneObject& o = h.Make(std::string("Thing_") + tag + std::to_string(++things));
    o.SetTag(tag);
    o.GetTransform().SetPosition({500, -100, 500});
    return &o.Add<BoxVolume>();
  }

  Harness h;
  ParkingScene p;
  BoxVolume* finish = nullptr;
  int things = 0;

  // Loads level 0 before each test. A test that needs another level or other settings calls Start
  // again, which replaces this scene.
  void SetUp() override { Start(); }
};

TEST_F(Parking, SceneStartShowsTheChosenLevelAndHoldsTheBus) {
  // All three flags are set and time is stopped, as an earlier round could leave them, so the
  // checks below prove that the scene start resets them instead of finding them already clear.
  Statics() = {true, true, true};
  h.Time().timeScale = 0;
  Start(1);
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  EXPECT_TRUE(p.body->isKinematic);
  EXPECT_FALSE(p.levels[0]->ActiveSelf());
  EXPECT_TRUE(p.levels[1]->ActiveSelf());
  EXPECT_EQ(p.Label(0), "3 / 3");
  EXPECT_EQ(p.Label(1), "3 / 3");
  EXPECT_FALSE(Statics().isCompleted);
  EXPECT_FALSE(Statics().isFailed);
  EXPECT_FALSE(Statics().isParkingLevel);
  EXPECT_EQ(p.player->chance, 3);
}

TEST_F(Parking, SettingsChooseVolumesAndTheControlScheme) {
  struct Case {
    int music, sound, control;
    float musicVolume, clickVolume;
    packages::ControlScheme scheme;
  };
  // A stored 0 means audible, and both 1 and 2 are tried as muted. For the controls 0 is the
  // steering wheel, while 1 and 2 both give the touch buttons.
  const Case cases[] = {
      {0, 0, 0, 1, 1, packages::ControlScheme::SteeringWheel},
      {1, 0, 1, 0, 1, packages::ControlScheme::TouchButtons},
      {0, 2, 2, 1, 0, packages::ControlScheme::TouchButtons},
  };
  for (const Case& c : cases) {
    // The preferences are written before Start because they are expected to take effect at the
    // scene start.
    h.Prefs().SetInt(keys::Music, c.music);
    h.Prefs().SetInt(keys::Sound, c.sound);
    h.Prefs().SetInt(keys::Control, c.control);
    Start();
    EXPECT_EQ(p.huds[0]->musicplay->volume, c.musicVolume);
    EXPECT_EQ(p.huds[0]->clickSound->volume, c.clickVolume);
    EXPECT_EQ(packages::VehicleSystem::Of(h.Rt()).controlScheme, c.scheme) << c.control;
  }
}

TEST_F(Parking, ALevelNumberBeyondTheGroupsShowsNoLevelAndSaysSo) {
  // Only 0 to 2 have a group. The number 7 must neither fall back to another level nor index past
  // the list, but leave all groups hidden and write a log line.
  Start(7);
  for (auto* level : p.levels) EXPECT_FALSE(level->ActiveSelf());
  EXPECT_TRUE(h.Log().Contains("no level group for MainMenu.levelNo 7"));
}

TEST_F(Parking, EachHitCostsAChanceAndTheThirdFailsTheLevel) {
  struct Step {
    const char* label;
    bool failed;
  };
  // The rows are successive hits in one scene, so their order matters. The last row shows that the
  // count has no floor: a hit after failing still lowers it, from 0 to -1, and the failed state
  // stays.
  const Step steps[] = {{"2 / 3", false}, {"1 / 3", false}, {"0 / 3", true}, {"-1 / 3", true}};
  for (const Step& s : steps) {
    Hit();
    SCOPED_TRACE(s.label);
    for (std::size_t hud = 0; hud < 2; ++hud) {
      EXPECT_EQ(p.Label(hud), s.label);
      EXPECT_EQ(p.Panel(hud, GamePlayParking::kFailPanel)->ActiveSelf(), s.failed);
    }
    EXPECT_EQ(Statics().isFailed, s.failed);
    EXPECT_EQ(h.Time().timeScale, s.failed ? 0.0f : 1.0f);
  }
}

TEST_F(Parking, AFourthHitShowsTheFailPanelAndBannersAgain) {
  // The ad manager needs a frame to start before the hits, or there would be no banner calls to
  // count.
  h.Make("Ads").Add<ADManager>();
  h.Frame();
  auto& ads = packages::AdServices::Of(h.Rt());
  for (int i = 0; i < 3; ++i) Hit();
  const int shown = ads.CountCalls("display.ShowBanner BottomRight 320x50");
  EXPECT_EQ(shown, 2) << "once for each HUD";
  // Hidden by hand, so that finding it active again proves the fourth hit ran the failure steps
  // once more. The banner count then goes from 2 to 4, one more for each HUD.
  p.Panel(0, 0)->SetActive(false);
  Hit();
  EXPECT_TRUE(p.Panel(0, 0)->ActiveSelf());
  EXPECT_EQ(ads.CountCalls("display.ShowBanner BottomRight 320x50"), 4);
}

TEST_F(Parking, HitsAreCountedFromSolidObstaclesAndObstacleVolumes) {
  // The real physics: a solid "hurdle" box and a trigger "hurdle" volume on the bus's way.
  SceneObject& wall = h.Make("Wall");
  wall.SetTag("hurdle");
  wall.GetTransform().SetPosition({0, 0, 40});
  wall.Add<BoxVolume>().size = {8, 4, 1};
  SceneObject& cone = h.Make("Cone");
  cone.SetTag("hurdle");
  cone.GetTransform().SetPosition({0, 0, 20});
  auto& coneBox = cone.Add<BoxVolume>();
  coneBox.size = {8, 4, 1};
  coneBox.isTrigger = true;
  // The bus is kinematic after the scene start and would not be moved by its velocity. Calling
  // SoundStart directly frees it without the one-second wait behind ButtonFunction.
  p.huds[0]->SoundStart();
  p.body->velocity = {0, 0, 10};
  // The front starts at z 5 and the cone's near face is at 19.5, so at speed 10 they meet after
  // about 1.45 seconds. The wall's near face at 39.5 is still out of reach when the two seconds
  // end.
  h.Seconds(2);  // through the cone
  EXPECT_EQ(p.player->chance, 2);
  h.Seconds(2);  // against the wall
  EXPECT_EQ(p.player->chance, 1);
  // Adding 5 gives the bus's front, which may press at most 0.1 into the wall's near face at 39.5.
  EXPECT_LT(p.bus->GetTransform().Position().z + 5, 39.6f) << "the wall stopped the bus";
}

// One bump is one hit: the bus's several volumes meeting the hurdle, or the contact opening
// and closing while the bus scrapes along, count once; the same hurdle met again after the bus
// was clear of it for a while is a new bump.
TEST_F(Parking, OneBumpOnAHurdleCostsOneChance) {
  auto& second = p.bus->CreateChild("Stopper").Add<BoxVolume>();  // a second volume of the bus
  second.size = {2.5f, 1, 2};
  // Centred 4 ahead and 2 long, this volume ends at 5, level with the front of the main box, so
  // both meet the post at the same moment and could count it twice.
  second.center = {0, 0.5f, 4};
  SceneObject& post = h.Make("Post");
  post.SetTag("hurdle");
  post.GetTransform().SetPosition({0, 0, 8});
  post.Add<BoxVolume>().size = {6, 2, 1};
  p.huds[0]->SoundStart();
  p.body->velocity = {0, 0, 4};
  // The gap from the front at 5 to the post's face at 7.5 takes about 0.6 seconds at speed 4,
  // which leaves time for the bus to come to rest.
  h.Seconds(1.5);  // both volumes against the post; the bus stands
  EXPECT_EQ(p.player->chance, 2);
  for (int i = 0; i < 4; ++i) {  // backs off a hand's width and touches again, four times
    p.body->velocity = {0, 0, -2};
    h.Frames(3);
    p.body->velocity = {0, 0, 4};
    h.Frames(10);
  }
  EXPECT_EQ(p.player->chance, 2) << "a scrape that opens and closes is still one bump";
  // Half a second at speed 4 opens a gap of about 2. The bus then waits a little longer than
  // kSameBumpSeconds, since it is the time spent clear that makes the next touch a new bump. The
  // last second is enough to close the gap again.
  p.body->velocity = {0, 0, -4};
  h.Seconds(0.5);
  p.body->velocity = {};
  h.Seconds(PlayerParking::kSameBumpSeconds + 0.1);
  p.body->velocity = {0, 0, 4};
  h.Seconds(1);
  EXPECT_EQ(p.player->chance, 1) << "clear of it for a while, then a new bump";
  EXPECT_EQ(p.Label(0), "1 / 3");
}

// A traffic cone is light and loose: the bus shoves it ahead and drives on, at one hit.
TEST_F(Parking, TheBusShovesAConeAlong) {
  SceneObject& cone = h.Make("Cone");
  cone.SetTag("hurdle");
  cone.GetTransform().SetPosition({0, 0, 8});
  auto& coneBody = cone.Add<PhysicsBody>();
  coneBody.mass = 8;
  coneBody.drag = 3;
  cone.Add<BoxVolume>().size = {0.6f, 0.9f, 0.6f};
  p.body->mass = 12000;
  p.huds[0]->SoundStart();
  for (int i = 0; i < 180; ++i) {
    // Set anew on each frame because the contact takes speed from the bus; a single push at the
    // start would not show whether it can keep driving.
    p.body->velocity = {0, 0, 4};  // the driver keeps on the throttle
    h.Frame();
  }
  // The front meets the cone after less than 3 units, so a bus stopped by it would stay near z 3.
  // Passing 10 means it drove on and pushed.
  EXPECT_GT(p.bus->GetTransform().Position().z, 10) << "not stopped dead";
  // Compared with the bus's front, 5 ahead of its position: the cone was pushed forward and did
  // not end up inside or behind the bus.
  EXPECT_GT(cone.GetTransform().Position().z, p.bus->GetTransform().Position().z + 5) << "the cone went ahead";
  EXPECT_EQ(p.player->chance, 2);
}

TEST_F(Parking, ReachingTheFinishRatesByChancesLeftThenShowsTheCompletionPanel) {
  struct Case {
    int hits;
    std::size_t image;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.hits);
    // The rounds share one set of preferences, and the round before left a 1 under this key.
    // Without the reset the check that nothing is stored yet would fail.
    h.Prefs().SetInt(keys::ParkingLevel(2), 0);
    Start(2);
    for (int i = 0; i < c.hits; ++i) Hit();
    Finish();
    EXPECT_TRUE(Statics().isCompleted);
    // The figure varies from run to run, so only its range, 100 to 499, and its match with the
    // label can be checked.
    EXPECT_GE(p.player->tc, 100);
    EXPECT_LT(p.player->tc, 500);
    EXPECT_EQ(p.total->text, std::to_string(p.player->tc));
    // The waits lie just on either side of the change: 1.9 seconds after the finish there is no
    // rating yet, at 2.1 it shows, and at 4.1 the completion panel has taken its place.
    h.Seconds(1.9);
    EXPECT_FALSE(p.Img(0, c.image)->ActiveSelf());
    h.Seconds(0.2);
    for (std::size_t hud = 0; hud < 2; ++hud)
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(p.Img(hud, i)->ActiveSelf(), i == c.image);
    // Completion is stored together with the panel and not with the rating, so leaving the scene
    // while the stars show would not record the level.
    EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(2)), 0);
    h.Seconds(2);
    for (std::size_t hud = 0; hud < 2; ++hud) {
      for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(p.Img(hud, i)->ActiveSelf());
      EXPECT_TRUE(p.Panel(hud, GamePlayParking::kCompletePanel)->ActiveSelf());
    }
    EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(2)), 1) << "the level just completed";
    // Only the level played is marked; the key of the following one stays untouched.
    EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(3)), 0);
  }
}

TEST_F(Parking, CompletingLevelZeroWritesParkingLevel0) {
  Finish();
  h.Seconds(4.1);
  // The key is spelled out here, while other tests build it with keys::ParkingLevel. A change to
  // that function would break saved progress, and only the literal text would show it.
  EXPECT_EQ(h.Prefs().GetInt("ParkingLevel0"), 1);
}

TEST_F(Parking, HitsAfterTheFinishLowerTheCountButNeverFail) {
  Finish();
  Hit();
  Hit();
  Hit();
  EXPECT_EQ(p.Label(0), "0 / 3");
  EXPECT_FALSE(Statics().isFailed);
  EXPECT_FALSE(p.Panel(0, GamePlayParking::kFailPanel)->ActiveSelf());
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  h.Seconds(2.1);
  // The rating is chosen two seconds after the finish and not at it, so these late hits count.
  // With 0 chances left it is the same Img[2] that a single remaining chance gives.
  EXPECT_TRUE(p.Img(0, 2)->ActiveSelf()) << "rated by the chances left when the rating shows";
}

TEST_F(Parking, TheFinishAfterFailingDoesNothing) {
  for (int i = 0; i < 3; ++i) Hit();
  // Failing stopped the clock, which alone would hold back a completion that had wrongly begun.
  // With time running, the five seconds below would bring it to light.
  h.Time().timeScale = 1;  // even with time running again
  Finish();
  EXPECT_FALSE(Statics().isCompleted);
  EXPECT_EQ(p.player->RunningSequences("CompleteGame"), 0);
  EXPECT_EQ(p.total->text, "");
  h.Seconds(5);
  EXPECT_FALSE(p.Panel(0, GamePlayParking::kCompletePanel)->ActiveSelf());
  EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(0)), 0);
}

TEST_F(Parking, TheFinishTwiceRunsTheCompletionTwiceWithANewFigure) {
  Finish();
  h.Seconds(1);
  // The second run starts one second after the first and does not replace it. They end about 4 and
  // 5 seconds after the first finish, so one is left at 4.1 and none at 5.1.
  Finish();
  EXPECT_EQ(p.player->RunningSequences("CompleteGame"), 2);
  EXPECT_EQ(p.total->text, std::to_string(p.player->tc));
  h.Seconds(3.1);
  EXPECT_TRUE(p.Panel(0, GamePlayParking::kCompletePanel)->ActiveSelf());
  EXPECT_EQ(p.player->RunningSequences("CompleteGame"), 1);
  h.Seconds(1);
  EXPECT_EQ(p.player->RunningSequences("CompleteGame"), 0);
  EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(0)), 1);
}

TEST_F(Parking, NextGoesToTheFollowingLevelAndFromTheLastBackToTheMenu) {
  // Each load happens at the end of its frame; the new scene starts on the next one.
  p.huds[0]->Next();
  h.Frames(2);
  EXPECT_EQ(Shared(h.Rt()).MainMenu.levelNo, 1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "parking");
  EXPECT_TRUE(p.levels[1]->ActiveSelf()) << "the reloaded scene shows the next level";
  // This HUD belongs to the reloaded scene, since the builder has refilled p in the meantime.
  p.huds[1]->Next();
  h.Frames(2);
  EXPECT_EQ(Shared(h.Rt()).MainMenu.levelNo, 2);
  p.huds[0]->Next();
  h.Frames(2);
  // From the last level the number stays at 2 instead of growing to 3, which has no group.
  EXPECT_EQ(Shared(h.Rt()).MainMenu.levelNo, 2);
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 0);
  // Next sets this flag on its way to the menu, while Home leaves it false, so the two ways back
  // can be told apart.
  EXPECT_TRUE(Statics().isParkingLevel);
}

TEST_F(Parking, NextLeavesTheTimeScaleToTheNextSceneStart) {
  for (int i = 0; i < 3; ++i) Hit();
  p.huds[0]->Next();
  // The failure stopped time, and Next does not start it again; the start of the next scene does.
  // Home, in contrast, restores the time scale at once.
  EXPECT_EQ(h.Time().timeScale, 0.0f);
  h.Frames(2);
  EXPECT_EQ(h.Time().timeScale, 1.0f);
}

TEST_F(Parking, PauseResumeReplayAndHome) {
  p.huds[0]->Paused();
  EXPECT_EQ(h.Time().timeScale, 0.0f);
  EXPECT_TRUE(p.Panel(0, GamePlayParking::kPausePanel)->ActiveSelf());
  p.huds[0]->Resume();
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  EXPECT_FALSE(p.Panel(0, GamePlayParking::kPausePanel)->ActiveSelf());

  const int loads = h.Rt().GetScenes().LoadCount();
  // Changed by hand to show that Replay reloads with the current level number: group 1 appears
  // although the scene was started with level 0.
  Shared(h.Rt()).MainMenu.levelNo = 1;
  p.huds[0]->Replay();
  h.Frames(2);
  EXPECT_EQ(h.Rt().GetScenes().LoadCount(), loads + 1);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "parking");
  EXPECT_TRUE(p.levels[1]->ActiveSelf());

  h.Time().timeScale = 0;
  p.huds[1]->Home();
  EXPECT_EQ(h.Time().timeScale, 1.0f);
  h.Frame();
  EXPECT_EQ(h.Rt().GetScenes().ActiveBuildIndex(), 0);
  EXPECT_FALSE(Statics().isParkingLevel);
}

TEST_F(Parking, EngineStartFreesTheBusOneSecondLater) {
  ControlButtonStatics& cb = Shared(h.Rt()).ControlButton;
  // Called by object, type and operation name instead of through the pointer, so the name lookup
  // is tested along with the method.
  h.Call("HUD0", "GamePlayParking", "ButtonFunction");
  EXPECT_TRUE(cb.enginestart);
  EXPECT_FALSE(cb.engineSoundStart);
  // The two waits lie around the one-second delay: at 0.9 the bus is still held, at 1.1 it is
  // free. Only enginestart is set at once.
  h.Seconds(0.9);
  EXPECT_TRUE(p.body->isKinematic);
  h.Seconds(0.2);
  EXPECT_TRUE(cb.engineSoundStart);
  EXPECT_FALSE(p.body->isKinematic);
}

TEST_F(Parking, HornPlaysWhileItsButtonIsHeld) {
  p.huds[0]->BtnDown();
  EXPECT_TRUE(p.huds[0]->horn->IsPlaying());
  p.huds[0]->BtnUp();
  EXPECT_FALSE(p.huds[0]->horn->IsPlaying());
}

TEST_F(Parking, MusicPlayerCommands) {
  GamePlayParking& g = *p.huds[0];
  struct Step {
    const char* button;
    int track;
    bool playing;
  };
  // Each row goes on from the track and state the row before left, so rows cannot be reordered
  // freely. The last one, x, is an unknown command and must change nothing.
  const Step steps[] = {
      {"p", 0, false},                                    // nothing while stopped
      {"r", 0, true},  {"p", 0, true},                    // first track: no previous
      {"n", 1, true},  {"n", 2, true},  {"n", 2, true},   // last track: no wrap
      {"s", 2, false}, {"n", 2, false}, {"p", 2, false},  // nothing while paused
      {"r", 2, true},  {"p", 1, true},  {"x", 1, true},
  };
  for (const Step& s : steps) {
    g.Music(s.button);
    SCOPED_TRACE(s.button);
    EXPECT_EQ(g.musicL, s.track);
    EXPECT_EQ(g.musicplay->clip, g.audios[static_cast<std::size_t>(s.track)]);
    EXPECT_EQ(g.musicplay->IsPlaying(), s.playing);
  }
  g.Music("m");
  EXPECT_TRUE(g.musicpanel->ActiveSelf());
  g.Music("m");
  EXPECT_FALSE(g.musicpanel->ActiveSelf());
}

TEST_F(Parking, ResumeContinuesAPausedTrackWhereItStood) {
  GamePlayParking& g = *p.huds[0];
  g.Music("r");
  h.Seconds(3);
  g.Music("s");
  const float at = g.musicplay->time();
  EXPECT_GT(at, 2.5f);
  // Time passes while the track is paused. Had its position run on, it would be about 1 ahead at
  // the resume, and a restart would put it near 0; both fall outside the tolerance of 0.05.
  h.Seconds(1);
  g.Music("r");
  EXPECT_NEAR(g.musicplay->time(), at, 0.05f);
}

TEST_F(Parking, ShortArraysAreSkippedWithALogLine) {
  GamePlayParking& g = *p.huds[0];
  g.Panel.clear();
  g.Img.resize(1);
  g.Bus.clear();
  g.musicplay = nullptr;
  // One HUD instead of two, for the log line about Game needing 2 entries.
  p.player->Game = {&g};
  g.Paused();
  g.Resume();
  g.SoundStart();
  g.Music("n");
  Hit();
  // Two hits leave one chance, so the rating asks for Img[2], which the shortened list lacks. A
  // third would fail the level, and the finish would then do nothing.
  Hit();
  Finish();
  h.Seconds(4.1);
  EXPECT_TRUE(h.Log().Contains("no Panel[1]"));
  EXPECT_TRUE(h.Log().Contains("no Img[2]"));
  EXPECT_TRUE(h.Log().Contains("Bus[0] has no physics body"));
  EXPECT_TRUE(h.Log().Contains("Game needs 2 entries"));
}

TEST(ParkingPlace, ShowsItsObjectsWhenTheBusArrives) {
  Harness h;
  SceneObject& place = h.Make("Place");
  auto& box = place.Add<BoxVolume>();
  box.size = {4, 3, 12};
  box.isTrigger = true;
  auto& park = place.Add<trigger_park>();
  SceneObject& done = h.Make("Done");
  SceneObject& img = h.Make("Img");
  done.SetActive(false);
  img.SetActive(false);
  park.complete = &done;
  park.imgshow = &img;
  place.Add<ParkingPoint>();

  // The cart stands within the place from the start and has a body, so only the missing Player tag
  // keeps it from setting off the trigger.
  SceneObject& other = h.Make("Cart");
  other.Add<BoxVolume>();
  other.Add<PhysicsBody>();
  h.Frame();
  EXPECT_FALSE(done.ActiveSelf()) << "not the bus";

  SceneObject& bus = h.Make("Bus");
  bus.SetTag("Player");
  bus.GetTransform().SetPosition({0, 0, -20});
  bus.Add<BoxVolume>().size = {2.5f, 3, 10};
  bus.Add<PhysicsBody>().velocity = {0, 0, 10};
  // The front starts at z -15 and the place begins at -6, so at speed 10 the bus enters after
  // about 0.9 seconds and is still inside at 1.6.
  h.Seconds(1.6);
  EXPECT_TRUE(done.ActiveSelf());
  EXPECT_TRUE(img.ActiveSelf());
  // Hidden by hand, so that a trigger which fired again while the bus stays or leaves would show
  // it once more and fail the check below.
  done.SetActive(false);
  h.Seconds(3);  // leaving changes nothing
  EXPECT_FALSE(done.ActiveSelf());
  EXPECT_TRUE(img.ActiveSelf());
}

TEST(ParkingTypes, AreLoadableByNameWithTheirFieldsAndOperations) {
  Harness h;
  struct Case {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> ops;
  };
  const Case cases[] = {
      {"GamePlayParking",
       {"Bus", "Level", "Panel", "Img", "musicpanel", "audios", "musicplay", "horn", "clickSound", "_chanceText",
        "musicL"},
       {"Paused", "Resume", "Replay", "Next", "Home", "ButtonFunction", "SoundStart", "BtnDown", "BtnUp", "Music"}},
      {"PlayerParking", {"Game", "chance", "tc", "total"}, {}},
      {"trigger_park", {"complete", "imgshow"}, {}},
      {"ParkingPoint", {}, {}},
  };
  for (const Case& c : cases) {
    const engine::TypeInfo* type = engine::Types().Find(c.type);
    // Stops the test here when a type is not registered, as the lines below use the pointer.
    ASSERT_NE(type, nullptr) << c.type;
    // Comparing the number as well as the names makes a newly registered field fail until it is
    // listed here. Operations are only checked for presence.
    EXPECT_EQ(type->fields.size(), c.fields.size()) << c.type;
    for (const char* f : c.fields) EXPECT_NE(type->Field(f), nullptr) << c.type << "." << f;
    for (const char* o : c.ops) EXPECT_NE(type->Operation(o), nullptr) << c.type << "." << o;
  }
  EXPECT_EQ(engine::Types().Find("GamePlayParking")->Operation("Music")->arg, engine::ArgKind::String);
  EXPECT_EQ(engine::Types().Find("PlayerParking")->Field("Game")->refType, "GamePlayParking");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The parking lot of the end-to-end scenarios, driven by the vehicle package's autopilot.
class ParkingLotScene : public ::testing::Test {
protected:
  // Loads the scene file, starts the engine through the real button and waits until the bus is
  // free. A failed ASSERT here also keeps the test body from running.
  void SetUp() override {
    // Without the variable the path is taken from the working directory, so the tests must then be
    // run from the source root.
    const char* root = std::getenv("BUSLINE_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/e2e/scenes/parking_lot.scene.json";
    Shared(h.Rt()).MainMenu.levelNo = 1;
    const auto errors = engine::content::LoadSceneFileAsActive(h.Rt(), path);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(errors.empty());
    h.Frame();
    ASSERT_TRUE(h.Find("HUD0/Start").Get<engine::Button>()->Click());
    h.Seconds(1.1);
    ASSERT_FALSE(h.Find("Bus").Get<PhysicsBody>()->isKinematic);
  }
  // Looks at the parents too, so an object that is itself active under a hidden parent counts as
  // hidden.
  bool Active(const char* path) { return h.Find(path).ActiveInHierarchy(); }
  std::string Label() { return h.Find("HUD0/Chances").Get<engine::TextLabel>()->text; }
  Harness h;
};

TEST_F(ParkingLotScene, DrivingIntoTheFinishCompletesTheLevel) {
  h.Call("Bus", "VehicleController", "DriveThrough", std::string("0 0 70"));
  // The later checks fix the arrival to a window. The stars must still show at 9.2 seconds and the
  // panel must be up at 11.2, so the bus has to reach the finish roughly 5.2 to 7 seconds after
  // the command.
  h.Seconds(7);
  EXPECT_TRUE(Active("Course/Place/Lines"));
  EXPECT_TRUE(Active("Levels/Level1"));
  EXPECT_EQ(Label(), "3 / 3");
  EXPECT_TRUE(Shared(h.Rt()).GamePlayParking.isCompleted);
  h.Seconds(2.2);
  EXPECT_TRUE(Active("HUD0/Stars3"));
  EXPECT_TRUE(Active("HUD1/Stars3"));
  h.Seconds(2);
  EXPECT_TRUE(Active("HUD0/Complete"));
  EXPECT_FALSE(Active("HUD0/Stars3"));
  EXPECT_EQ(h.Prefs().GetInt(keys::ParkingLevel(1)), 1);
}

TEST_F(ParkingLotScene, ThreeConesFailTheLevel) {
  h.Find("Bus").GetTransform().SetPosition({10, 0, 0});  // into the coned lane
  // The target has the same x as the bus's new place, so the autopilot drives straight down this
  // lane through the cones.
  h.Call("Bus", "VehicleController", "DriveThrough", std::string("10 0 70"));
  h.Seconds(10);
  EXPECT_EQ(Label(), "0 / 3");
  EXPECT_TRUE(Active("HUD0/Fail"));
  EXPECT_TRUE(Active("HUD1/Fail"));
  EXPECT_EQ(h.Time().timeScale, 0.0f);
  EXPECT_FALSE(Shared(h.Rt()).GamePlayParking.isCompleted);
}

}  // namespace
}  // namespace game
