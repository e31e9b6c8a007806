// The level's bus shows the model of the bus chosen in the store: only that model is active,
// only its components wake, and only its design applies.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "game/career/ChosenBus.h"
#include "game/garage/GameplayBusDesign.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

struct WakeProbe : engine::Behaviour {
  static constexpr std::string_view kTypeName = "WakeProbe";
  int awoke = 0;
  int started = 0;
  std::vector<bool> modelsAtStart;  // which models were active when this started
  std::vector<engine::SceneObject*>* models = nullptr;
  void Awake() override { ++awoke; }
  void Start() override {
    ++started;
    if (models)
      for (engine::SceneObject* m : *models) modelsAtStart.push_back(m->ActiveSelf());
  }
};

constexpr int kModels = 7;

// A level scene whose bus has seven inactive models, each with a probe, a design that shows the
// model's logo (a logo is owned) and its riders under the hidden "Seated". The store's number is
// set before the scene loads.
struct Level {
  explicit Level(int carNumber) {
    Shared(h.Rt()).store.carNumber = carNumber;
    h.Prefs().SetInt(keys::logo(1), 1);
    h.DefineScene("city", [this](engine::Scene& scene) {
      auto& assets = scene.GetRuntime().GetAssets();
      engine::Sprite* sprite = &assets.Add<engine::Sprite>("part");
      engine::SceneObject& bus = scene.CreateObject("Bus");
      // Ahead of ChosenBus: its Start must already see the chosen model.
      busProbe = &bus.Add<WakeProbe>();
      auto& chosen = bus.Add<ChosenBus>();
      busProbe->models = &chosen.models;
      engine::SceneObject& seated = bus.CreateChild("Seated");
      seated.SetActive(false);
      for (int i = 0; i < kModels; ++i) {
        engine::SceneObject& model = bus.CreateChild("Model" + std::to_string(i + 1));
        model.SetActive(false);
        probes[static_cast<std::size_t>(i)] = &model.Add<WakeProbe>();
        engine::SceneObject& logo = model.CreateChild("Logo");
        logo.SetActive(false);
        auto& design = model.Add<GameplayBusDesign>();
        design.tyres = design.rims = design.logos = {sprite};
        design.LogoObject = &logo;
        chosen.models.push_back(&model);
        chosen.riders.push_back(&seated.CreateChild("Model" + std::to_string(i + 1)));
      }
    });
    h.Load("city");
    h.Frames(2);
  }
  bool Shown(int i) { return h.Find("Bus/Model" + std::to_string(i + 1)).ActiveSelf(); }
  bool RidersShown(int i) { return h.Find("Bus/Seated/Model" + std::to_string(i + 1)).ActiveSelf(); }
  bool LogoShown(int i) { return h.Find("Bus/Model" + std::to_string(i + 1) + "/Logo").ActiveSelf(); }
  std::vector<std::string> Warnings() {
    std::vector<std::string> found;
    for (const auto& line : h.Log().Lines())
      if (line.level == engine::LogLevel::Warning) found.push_back(line.text);
    return found;
  }

  Harness h;
  std::array<WakeProbe*, kModels> probes{};
  WakeProbe* busProbe = nullptr;
};

TEST(ChosenBus, EachStoreNumberShowsAndWakesItsOwnModelOnly) {
  for (int number = 1; number <= kModels; ++number) {
    SCOPED_TRACE("store.carNumber " + std::to_string(number));
    Level level(number);
    for (int i = 0; i < kModels; ++i) {
      const bool chosen = i == number - 1;
      EXPECT_EQ(level.Shown(i), chosen) << "model " << i + 1;
      EXPECT_EQ(level.probes[static_cast<std::size_t>(i)]->awoke, chosen ? 1 : 0) << "model " << i + 1;
      EXPECT_EQ(level.probes[static_cast<std::size_t>(i)]->started, chosen ? 1 : 0) << "model " << i + 1;
      EXPECT_EQ(level.LogoShown(i), chosen) << "only the shown model's design applies; model " << i + 1;
      EXPECT_EQ(level.RidersShown(i), chosen) << "model " << i + 1;
      ASSERT_EQ(level.busProbe->modelsAtStart.size(), static_cast<std::size_t>(kModels));
      EXPECT_EQ(level.busProbe->modelsAtStart[static_cast<std::size_t>(i)], chosen)
          << "before any Start; model " << i + 1;
    }
    EXPECT_EQ(level.Warnings(), std::vector<std::string>{});
  }
}

TEST(ChosenBus, ANumberWithNoModelShowsTheFirstWithOneWarning) {
  // 0: no store has started in this run; 8: past the list.
  for (int number : {0, 8, -1}) {
    SCOPED_TRACE("store.carNumber " + std::to_string(number));
    Level level(number);
    for (int i = 0; i < kModels; ++i) {
      EXPECT_EQ(level.Shown(i), i == 0) << "model " << i + 1;
      EXPECT_EQ(level.RidersShown(i), i == 0) << "model " << i + 1;
    }
    EXPECT_EQ(level.probes[0]->started, 1);
    EXPECT_TRUE(level.LogoShown(0));
    const auto warnings = level.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Bus"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("store.carNumber " + std::to_string(number)), std::string::npos) << warnings[0];
  }
}

}  // namespace
}  // namespace game
