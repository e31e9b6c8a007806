// The interface is hit where the window draws it: pointers reach the widgets of real layouts at
// the places their anchors give, on screens of several sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameRuntime.h"
#include "app/ScenarioActions.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace fs = std::filesystem;

namespace {

std::string Source() {
  const char* s = std::getenv("BUSLINE_SOURCE_DIR");
  return s ? s : ".";
}

std::unique_ptr<engine::Runtime> MakeRun() {
  app::GameOptions o = app::QuietOptions(Source() + "/content");
  o.seed = 1;
  return app::MakeGameRuntime(o);
}

constexpr struct { int width, height; } kScreens[] = {{1280, 720}, {800, 600}, {1920, 1080}, {2400, 1080}, {720, 1280}};

// The fixture's image: 200 x 100 units, 20 units in from the bottom left corner.
TEST(UiLayout, AnchoredImageIsHitWhereItIsDrawn) {
  auto rt = MakeRun();
  std::string why;
  ASSERT_TRUE(app::LoadSceneFile(*rt, Source() + "/tests/window/scenes/red_box.scene.json", why)) << why;
  engine::UiSystem& ui = engine::UiSystem::Of(*rt);
  engine::SceneObject* corner = rt->Find("Canvas/Corner");
  ASSERT_NE(corner, nullptr);
  for (const auto& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ui.SetScreenSize(s.width, s.height);
    const float k = std::sqrt(static_cast<float>(s.width) / 1280.0f * static_cast<float>(s.height) / 720.0f);
    EXPECT_EQ(ui.TargetAt({(20 + 100) * k, (20 + 50) * k}), corner) << "its centre";
    EXPECT_EQ(ui.TargetAt({(20 + 199) * k, (20 + 99) * k}), corner) << "near its far corner";
    EXPECT_EQ(ui.TargetAt({10 * k, 10 * k}), nullptr) << "the margin";
    EXPECT_EQ(ui.TargetAt({(20 + 205) * k, (20 + 50) * k}), nullptr) << "beside it";
  }
}

// Every button the main menu shows at its start can be pressed at its centre on every screen:
// no other graphic lies over it and it lies on the screen.
TEST(UiLayout, MainMenuButtonsAreReachable) {
  if (!fs::exists(Source() + "/content/scenes/MainMenu.scene.json")) GTEST_SKIP() << "no main menu yet";
  auto rt = MakeRun();
  rt->GetScenes().LoadNow("MainMenu");
  ASSERT_EQ(rt->GetScenes().ActiveName(), "MainMenu");
  engine::UiSystem& ui = engine::UiSystem::Of(*rt);
  for (const auto& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ui.SetScreenSize(s.width, s.height);
    rt->Frame(1.0f / 60);
    std::vector<engine::Button*> buttons;
    for (std::size_t i = 0; i < rt->ActiveScene().RootCount(); ++i) {
      std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (auto* b = o.Get<engine::Button>(); b && b->IsActiveAndEnabled() && b->interactable) buttons.push_back(b);
        for (std::size_t c = 0; c < o.ChildCount(); ++c) walk(o.Child(c));
      };
      walk(rt->ActiveScene().Root(i));
    }
    for (engine::Button* b : buttons) {
      const engine::Rect r = engine::ScreenRectOf(b->Object());
      const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
      EXPECT_TRUE(ui.ScreenRect().Contains(centre)) << b->Object().Path() << " is off the screen";
      const engine::SceneObject* hit = ui.TargetAt(centre);
      bool reached = false;
      for (const engine::SceneObject* o = hit; o && !reached; o = o->Parent()) reached = o == &b->Object();
      EXPECT_TRUE(reached) << b->Object().Path() << " is covered by " << (hit ? hit->Path() : "nothing");
    }
  }
}

}  // namespace
