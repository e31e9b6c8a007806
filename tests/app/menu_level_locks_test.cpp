// The second menu's level list as the player meets it: a finger on a locked level lands on its
// cover and picks nothing; once the level before is won the same tap picks the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/MenuScene.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace fs = std::filesystem;

namespace {

fs::path ContentDir() {
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  return source ? fs::path(source) / "content" : fs::path("content");
}

// Opens the level list of the real "Menu" scene, then taps the middle of level `job` (1 to 10)
// and says whether the job's briefing opened.
bool TapOpensTheJob(int job, bool levelBeforeWon) {
  auto run = app::MakeGameRuntime(app::QuietOptions(ContentDir().string()));
  run->GetPrefs().SetInt(game::keys::profile, 1);
  if (levelBeforeWon && job > 1) run->GetPrefs().SetInt(game::keys::l(job - 1), 1);
  run->GetScenes().LoadNow("Menu");
  run->Frame(1.0f / 60);
  auto* menu = run->Find("Menu")->Get<game::MenuScene>();
  menu->ButtonFunction("skip");
  menu->selectlvl();
  run->Frame(1.0f / 60);
  engine::SceneObject* level = run->Find("Canvas/Panels/Levels/Level" + std::to_string(job));
  EXPECT_TRUE(level && level->ActiveInHierarchy());
  if (!level) return false;
  game::Shared(*run).MenuScene.LevelNo = -1;
  const engine::Rect r = engine::ScreenRectOf(*level);
  const engine::Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
  auto& ui = engine::UiSystem::Of(*run);
  ui.PointerDown(1, middle);
  ui.PointerUp(1, middle);
  run->Frame(1.0f / 60);
  const bool picked = game::Shared(*run).MenuScene.LevelNo == job - 1;
  EXPECT_EQ(picked, run->Find("Canvas/Panels/Job")->ActiveSelf()) << "job " << job;
  return picked;
}

TEST(MenuLevelLocks, ACoverTakesTheTapUntilTheLevelBeforeIsWon) {
  EXPECT_TRUE(TapOpensTheJob(1, false)) << "the first job is never locked";
  for (int job : {2, 5, 10}) {
    EXPECT_FALSE(TapOpensTheJob(job, false)) << "locked job " << job;
    EXPECT_TRUE(TapOpensTheJob(job, true)) << "unlocked job " << job;
  }
}

}  // namespace
