/*
 * Checks two behaviours that prepare a level on its first frame from choices kept in the shared
 * state: one dresses the scenery for a game mode, the other picks the level object, the camera's
 * far plane and the control layout. The shared values must be written before that frame, since the
 * tests step it once and then inspect the scene. Probes on the scenery objects record each switch
 * into one event list, which shows the order of the steps as well as their outcome. Both
 * behaviours are also given numbers outside their tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/state/Shared.h"
#include "game/world/ModeScenes.h"
#include "game/world/Posiions.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::Color;
using testing_support::Harness;

// Writes "+Name" when its object is switched on and "-Name" when switched off.
struct Probe : engine::Behaviour {
  static constexpr std::string_view kTypeName = "Probe";
  std::vector<std::string>* events = nullptr;
  bool woke = false;
  void OnEnable() override {
    // The first enabling only marks the probe as awake, so building a level writes no "+" lines.
    if (woke && events) events->push_back("+" + Object().Name());
    woke = true;
  }
  void OnDisable() override {
    if (events) events->push_back("-" + Object().Name());
  }
};

// One run with a dressed level: two scenery sets, effects, nine materials and three texture sets.
struct DressedLevel {
  explicit DressedLevel(int mode) {
    // Must come before the first frame, when the dresser reads the mode.
    Shared(h.Rt()).MainMenu.mode = mode;
    auto object = [&](const std::string& name) {
      engine::SceneObject& o = h.Make("Level/" + name);
      o.Add<Probe>().events = &events;
      return &o;
    };
    dresser = &h.Add<ModeScenes>("Level/Dresser");
    dresser->Scene = {object("Scene0"), object("Scene1")};
    dresser->effect = {object("effect0"), object("effect1")};
    dresser->SceneEffect = {object("SceneEffect0"), object("SceneEffect1"), object("SceneEffect2")};
    h.Find("Level/effect0").SetActive(false);
    h.Find("Level/effect1").SetActive(false);
    // Drops the "-effect0" and "-effect1" lines that switching the effects off has just written.
    events.clear();
    for (int i = 0; i < 9; ++i) {
      auto& m = h.Rt().GetAssets().Add<engine::Material>("mat" + std::to_string(i));
      // A mid grey that none of the modes uses as a tint, so an untouched material can be told
      // from a tinted one.
      m.SetMainColor({0.5f, 0.5f, 0.5f, 1});
      dresser->mat.push_back(&m);
    }
    // Textures are named by set and index, as in "tex2_7", which is how Tex finds them again.
    for (int set = 0; set < 3; ++set) {
      auto& holder = h.Add<SceneSettingother>("Level/Tex" + std::to_string(set));
      for (int i = 0; i < 9; ++i)
        holder.ModeTex.push_back(
            &h.Rt().GetAssets().Add<engine::Texture>("tex" + std::to_string(set) + "_" + std::to_string(i)));
      dresser->SceneTex.push_back(&holder);
    }
    // Fog starts off and black, so both the switch and the colour change can be seen.
    engine::RenderSettings::Of(h.Rt()).fog = false;
    engine::RenderSettings::Of(h.Rt()).fogColor = {0, 0, 0, 1};
  }
  // The probes point at this object's events, so a copy would have objects reporting to another
  // level's list.
  DressedLevel(const DressedLevel&) = delete;
  engine::RenderSettings& Render() { return engine::RenderSettings::Of(h.Rt()); }
  bool On(const std::string& name) { return h.Find("Level/" + name).ActiveSelf(); }
  engine::Texture* Tex(int set, int i) {
    return h.Rt().GetAssets().Find<engine::Texture>("tex" + std::to_string(set) + "_" + std::to_string(i));
  }

  std::vector<std::string> events;  // outlives the run, whose unload still reports to it
  Harness h;
  ModeScenes* dresser = nullptr;
};

TEST(WorldModeScenes, EachModeDressesTheSceneInTheTablesOrder) {
  struct Case {
    int mode;
    Color fog;
    std::vector<std::string> events;  // objects switched, in order (a switch that changes nothing is silent)
    bool effect0, effect1;
    int tint7, tint8;
    int textureSet;
  };
  // Showing an object that is already on writes nothing, so the scenery appears here only as
  // hides; the effects start off and are heard when shown. The texture sets do not follow the mode
  // number: mode 1 takes set 2 and mode 2 takes set 1.
  const Case cases[] = {
      {0, Color::Bytes(236, 236, 236, 255), {"-Scene1", "-SceneEffect1", "-SceneEffect2"}, false, false, 255, 183, 0},
      {1, Color::Bytes(255, 180, 100, 255), {"-Scene0", "-SceneEffect1", "+effect0"}, true, false, 168, 118, 2},
      {2, Color::Bytes(236, 236, 236, 255), {"-Scene0", "-SceneEffect2", "+effect1"}, false, true, 255, 255, 1},
  };
  for (const Case& c : cases) {
    DressedLevel l(c.mode);
    auto& h = l.h;
    auto& events = l.events;
    auto* dresser = l.dresser;
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    h.Frame();
    EXPECT_TRUE(l.Render().fog);
    EXPECT_EQ(l.Render().fogColor, c.fog);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(l.On("Scene0"), c.mode == 0);
    EXPECT_EQ(l.On("Scene1"), c.mode != 0);
    EXPECT_EQ(l.On("SceneEffect1"), c.mode == 2);
    EXPECT_EQ(l.On("SceneEffect2"), c.mode == 1);
    EXPECT_TRUE(l.On("SceneEffect0")) << "never touched";
    EXPECT_EQ(l.On("effect0"), c.effect0);
    EXPECT_EQ(l.On("effect1"), c.effect1);
    EXPECT_EQ(dresser->mat[7]->color(), Color::Bytes(c.tint7, c.tint7, c.tint7, 255));
    EXPECT_EQ(dresser->mat[8]->color(), Color::Bytes(c.tint8, c.tint8, c.tint8, 255));
    EXPECT_EQ(dresser->mat[6]->color(), (Color{0.5f, 0.5f, 0.5f, 1})) << "only 7 and 8 are tinted";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dresser->mat[i]->mainTexture, l.Tex(c.textureSet, i)) << "material " << i;
  }
}

TEST(WorldModeScenes, ShowsBeforeItHides) {
  DressedLevel l(1);
  auto& h = l.h;
  // Both scenery sets start off, so the show is heard.
  h.Find("Level/Scene1").SetActive(false);
  h.Find("Level/SceneEffect2").SetActive(false);
  // Forgets the two switches just made, leaving only what the dresser does.
  l.events.clear();
  h.Frame();
  // Within each pair the new object comes on before the old one goes off, so the list would differ
  // if a pair were swapped, even with the same final scene.
  EXPECT_EQ(l.events, (std::vector<std::string>{"+Scene1", "-Scene0", "+SceneEffect2", "-SceneEffect1", "+effect0"}));
}

TEST(WorldModeScenes, UnknownModeOnlySwitchesFogOn) {
  // One number on either side of the known modes 0 to 2. Neither falls back to a known mode: the
  // colour, scenery, tints and textures stay as they were.
  for (int mode : {3, -1}) {
    DressedLevel l(mode);
    l.h.Frame();
    SCOPED_TRACE(mode);
    EXPECT_TRUE(l.Render().fog);
    EXPECT_EQ(l.Render().fogColor, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(l.events.empty());
    EXPECT_EQ(l.dresser->mat[7]->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(l.dresser->mat[0]->mainTexture, nullptr);
  }
}

TEST(WorldModeScenes, ShortArraysSkipTheirStepsWithALogLine) {
  {
    DressedLevel l(1);
    // Each step checks its own array, so the three gaps below cost three log lines while the fog
    // colour and the scenery are still set.
    l.dresser->mat.resize(5);       // no 7 and 8 to tint
    // Two sets remain, 0 and 1. Set 2 is missing, so no material gets a texture, not even from a
    // neighbouring set.
    l.dresser->SceneTex.resize(2);  // no set 2 for mode 1
    l.dresser->effect.clear();
    l.h.Frame();
    EXPECT_EQ(l.Render().fogColor, Color::Bytes(255, 180, 100, 255));
    EXPECT_TRUE(l.On("Scene1"));
    EXPECT_TRUE(l.h.Log().Contains("mat[7] is missing"));
    EXPECT_TRUE(l.h.Log().Contains("SceneTex[2] is missing"));
    EXPECT_TRUE(l.h.Log().Contains("effect[0] is missing"));
    EXPECT_EQ(l.dresser->mat[0]->mainTexture, nullptr);
  }
  // A texture set shorter than the materials textures what it can.
  DressedLevel l(0);
  // Four textures for nine materials: indexes 0 to 3 are assigned, and from 4 on the materials
  // keep no texture.
  l.dresser->SceneTex[0]->ModeTex.resize(4);
  l.h.Frame();
  EXPECT_EQ(l.dresser->mat[3]->mainTexture, l.Tex(0, 3));
  EXPECT_EQ(l.dresser->mat[4]->mainTexture, nullptr);
  EXPECT_TRUE(l.h.Log().Contains("has 4 textures for 9 materials"));
}

// A level before its first frame: the three level objects are off, both control layouts are on,
// and the far plane is 1000, a value no camera choice sets. What Start changes can thus be told
// from what it leaves alone.
struct SetupLevel {
  SetupLevel() {
    Posiions& p = h.Add<Posiions>("Setup");
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& level = h.Make("Levels/L" + std::to_string(i));
      level.SetActive(false);
      p.levels.push_back(&level);
    }
    p.control = {&h.Make("Controls/A"), &h.Make("Controls/B")};
    camera = &h.Add<engine::Camera>("Cam");
    camera->farClipPlane = 1000;
    p.myCamera = camera;
    setup = &p;
  }
  SetupLevel(const SetupLevel&) = delete;
  Harness h;
  Posiions* setup = nullptr;
  engine::Camera* camera = nullptr;
};

TEST(WorldPosiions, StartSetsTheLevelUpFromTheSecondMenusChoices) {
  struct Case {
    int camfar;
    float far;
    int controlNumber;
    bool a, b;  // the layouts afterwards (both on in the scene data)
  };
  // Choices 0, 1 and 2 give 200, 300 and 400. The values 3 and -1 leave the far plane at 1000, and
  // control numbers 2 and -1 leave both layouts on.
  const Case cases[] = {
      {0, 200, 0, true, false}, {1, 300, 1, false, true},   {2, 400, 0, true, false},
      {3, 1000, 2, true, true}, {-1, 1000, -1, true, true},
  };
  for (const Case& c : cases) {
    SetupLevel l;
    Harness& h = l.h;
    Posiions& p = *l.setup;
    SharedState& s = Shared(h.Rt());
    // Level numbers count from 0, so 1 selects the second object, L1.
    s.MenuScene.LevelNo = 1;
    s.MenuScene.camfar = c.camfar;
    s.MenuScene.controlNumber = c.controlNumber;
    // The flags and the slow time scale stand for what an earlier run may leave behind; Start has
    // to clear them all.
    s.Posiions.fail = s.Posiions.complete = true;
    h.Time().timeScale = 0.01f;
    h.Frame();
    SCOPED_TRACE(testing::Message() << "camfar " << c.camfar << " control " << c.controlNumber);
    EXPECT_EQ(h.Time().timeScale, 1.0f);
    EXPECT_FALSE(s.Posiions.fail);
    EXPECT_FALSE(s.Posiions.complete);
    EXPECT_FALSE(p.levels[0]->ActiveSelf());
    EXPECT_TRUE(p.levels[1]->ActiveSelf());
    EXPECT_FALSE(p.levels[2]->ActiveSelf());
    EXPECT_EQ(l.camera->farClipPlane, c.far);
    EXPECT_EQ(p.control[0]->ActiveSelf(), c.a);
    EXPECT_EQ(p.control[1]->ActiveSelf(), c.b);
  }
}

TEST(WorldPosiions, ALevelNumberBeyondTheListShowsNoLevelAndGoesOn) {
  SetupLevel l;
  Harness& h = l.h;
  Posiions& p = *l.setup;
  Shared(h.Rt()).MenuScene.LevelNo = 7;
  // The camera choice is a valid one, so the far plane of 300 shows that the setup continues after
  // the level lookup has failed.
  Shared(h.Rt()).MenuScene.camfar = 1;
  h.Frame();
  EXPECT_TRUE(h.Log().Contains("no level object 7 of 3"));
  for (auto* level : p.levels) EXPECT_FALSE(level->ActiveSelf());
  EXPECT_EQ(l.camera->farClipPlane, 300);
}

}  // namespace
}  // namespace game
