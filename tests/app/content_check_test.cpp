// The shipped content against what the game's code indexes: every scene builds, every array a
// component indexes is long enough and has no holes, every level has its markers and route, and
// a few seconds of each scene log no warning or error (an index the code finds out of range, a
// missing reference, an unknown animator parameter all log one).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/content/Content.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Widgets.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "game/state/SharedState.h"

namespace fs = std::filesystem;

namespace {

fs::path ContentDir() {
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  return source ? fs::path(source) / "content" : fs::path("content");
}

std::unique_ptr<engine::Runtime> MakeRun() { return app::MakeGameRuntime(app::QuietOptions(ContentDir().string())); }

// The errors and warnings logged since `from`.
std::vector<std::string> Complaints(engine::Runtime& run, std::size_t from) {
  std::vector<std::string> lines;
  const auto& all = run.GetLog().Lines();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].level == engine::LogLevel::Error || all[i].level == engine::LogLevel::Warning)
      lines.push_back(all[i].text);
  return lines;
}

void Visit(engine::SceneObject& object, const std::function<void(engine::SceneObject&)>& f) {
  f(object);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), f);
}

void EachBehaviour(engine::Runtime& run, const std::function<void(engine::Behaviour&)>& f) {
  engine::Scene& scene = run.ActiveScene();
  for (std::size_t i = 0; i < scene.RootCount(); ++i)
    Visit(scene.Root(i), [&](engine::SceneObject& o) {
      for (const auto& b : o.Components()) f(*b);
    });
}

std::vector<engine::Behaviour*> All(engine::Runtime& run, std::string_view type) {
  std::vector<engine::Behaviour*> found;
  EachBehaviour(run, [&](engine::Behaviour& b) {
    if (b.Type().name == type) found.push_back(&b);
  });
  return found;
}

std::size_t Length(const engine::Behaviour& b, std::string_view field) {
  const engine::FieldInfo* info = b.Type().Field(field);
  return info ? info->get(b).items.size() : 0;
}

engine::SceneObject* ObjectAt(const engine::Behaviour& b, std::string_view field, std::size_t i) {
  const engine::FieldInfo* info = b.Type().Field(field);
  if (!info) return nullptr;
  auto value = info->get(b);
  if (i >= value.items.size()) return nullptr;
  auto* o = std::get_if<engine::SceneObject*>(&value.items[i]);
  return o ? *o : nullptr;
}

struct Minimum {
  std::string_view type;
  std::string_view field;
  std::size_t length;
};

// The lengths the game's code and the catalogue rely on.
const std::vector<Minimum> kMinimums = {
    {"PlayerScript", "levels", 12},
    {"PlayerScript", "startPos", 12},
    {"PlayerScript", "endpoint", 12},
    {"PlayerScript", "control", 2},
    {"PlayerScript", "door", 6},
    {"ControlButton", "Truck", 7},
    {"ControlButton", "audios", 4},
    {"store", "car", 7},
    {"store", "spec", 7},
    {"Timer24hrs", "ClaimButton", 7},
    {"Timer24hrs", "CollectedText", 7},
    {"GamePlayParking", "Level", 10},
    {"ModeScenes", "mat", 9},
    {"MenuScene", "lvlimg", 10},
    {"MenuScene", "levellock", 9},
    {"Conversation", "otherClip", 26},
    {"TrainsController", "Prop", 8},
    {"MainMenu", "parkingLevelButtons", 9},
    {"MainMenu", "DriverHire", 10},
    {"MainMenu", "DriverEmploye", 10},
    {"MainMenu", "FreeMoneyButtons", 4},
    {"VehicleSelection", "skinTexture", 16},
    {"VehicleSelection", "seatTexture", 8},
    {"VehicleSelection", "tyres", 7},
    {"VehicleSelection", "rims", 7},
    {"VehicleSelection", "logos", 5},
    {"VehicleSelection", "BuySkinButton", 16},
    {"VehicleSelection", "BuyColorButton", 16},
    {"VehicleSelection", "BuySeatButton", 8},
    {"VehicleSelection", "BuyTyreButton", 7},
    {"VehicleSelection", "BuyRimButton", 7},
    {"VehicleSelection", "BuyLogoButton", 5},
    {"VehicleSelection", "BuyDesignButton", 5},
    {"GameplayBusDesign", "tyres", 7},
    {"GameplayBusDesign", "rims", 7},
    {"GameplayBusDesign", "logos", 5},
    {"GameplayBusDesign", "Personalize", 5},
};

// Classes every scene must carry at least once.
const std::map<std::string, std::vector<std::string_view>, std::less<>> kRequired = {
    {"MainMenu", {"MainMenu", "store", "VehicleSelection", "Timer24hrs", "Settings", "Profile", "ADManager"}},
    {"city", {"PlayerScript", "ControlButton", "fuelbar", "ModeScenes", "DayNightController", "TrafficSpawner"}},
    {"parking", {"GamePlayParking", "PlayerParking"}},
    {"Menu", {"MenuScene", "loading"}},
};

// Arrays whose content leaves a slot empty on purpose: the second menu has no panel 7, which
// no command opens.
bool IsKnownHole(std::string_view type, std::string_view field) { return type == "MenuScene" && field == "Panels"; }

class SceneContent : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneContent, BuildsWithLongEnoughArraysAndRunsQuietly) {
  const std::string name = GetParam();
  ASSERT_TRUE(fs::exists(ContentDir() / "scenes" / (name + ".scene.json"))) << name;
  auto run = MakeRun();
  game::Shared(*run).store.carNumber = 1;  // as the main menu's store sets it before any level
  const std::size_t before = run->GetLog().Lines().size();
  run->GetScenes().LoadNow(name);
  ASSERT_EQ(Complaints(*run, before), std::vector<std::string>{}) << "loading " << name;

  for (std::string_view type : kRequired.find(name)->second) EXPECT_FALSE(All(*run, type).empty()) << type;

  EachBehaviour(*run, [&](engine::Behaviour& b) {
    const std::string where = b.Object().Path() + ":" + b.Type().name;
    for (const Minimum& m : kMinimums) {
      if (b.Type().name == m.type) {
        EXPECT_GE(Length(b, m.field), m.length) << where << "." << m.field;
      }
    }
    // A hole in an array of references is a slot the content forgot.
    for (const engine::FieldInfo& f : b.Type().fields) {
      if (!f.array || IsKnownHole(b.Type().name, f.name)) continue;
      if (f.kind != engine::FieldKind::Object && f.kind != engine::FieldKind::Behaviour &&
          f.kind != engine::FieldKind::Asset)
        continue;
      const auto value = f.get(b);
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        const bool empty = std::visit(
            [](const auto& v) {
              using V = std::decay_t<decltype(v)>;
              if constexpr (std::is_pointer_v<V>)
                return v == nullptr;
              else
                return false;
            },
            value.items[i]);
        EXPECT_FALSE(empty) << where << "." << f.name << "[" << i << "] is empty";
      }
    }
  });

  // A few seconds of the scene as it starts: the code's own range checks and reference
  // checks log what the content lacks.
  const std::size_t started = run->GetLog().Lines().size();
  for (int i = 0; i < 180; ++i) run->Frame(1.0f / 60);
  EXPECT_EQ(Complaints(*run, started), std::vector<std::string>{}) << "running " << name;
}

INSTANTIATE_TEST_SUITE_P(Content, SceneContent, ::testing::Values("MainMenu", "city", "parking", "Menu"));

// Every career level the bus can be sent to has its group, markers and a route to drive.
TEST(CareerContent, EveryLevelHasMarkersAndARoute) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::city);
  auto players = All(*run, "PlayerScript");
  ASSERT_EQ(players.size(), 1u);
  const engine::Behaviour& player = *players.front();
  for (std::size_t level = 0; level < 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::SceneObject* group = ObjectAt(player, "levels", level);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(ObjectAt(player, "startPos", level), nullptr);
    EXPECT_NE(ObjectAt(player, "endpoint", level), nullptr);
    engine::SceneObject* route = group->FindChild("Route");
    ASSERT_NE(route, nullptr) << group->Path() << " has no Route";
    EXPECT_GE(route->ChildCount(), 2u) << route->Path();
  }
}

// The same for the parking levels, and each level loads on its own as the level list starts it.
TEST(ParkingContent, EveryLevelHasARoute) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::parking);
  auto flows = All(*run, "GamePlayParking");  // one per control layout
  ASSERT_FALSE(flows.empty());
  const std::size_t levels = Length(*flows.front(), "Level");
  ASSERT_GE(levels, 10u);
  for (std::size_t level = 0; level < levels; ++level) {
    engine::SceneObject* group = ObjectAt(*flows.front(), "Level", level);
    ASSERT_NE(group, nullptr) << "level " << level;
    for (const engine::Behaviour* flow : flows)
      EXPECT_EQ(ObjectAt(*flow, "Level", level), group) << "both layouts list the same level " << level;
    engine::SceneObject* route = group->FindChild("Route");
    ASSERT_NE(route, nullptr) << group->Path() << " has no Route";
    EXPECT_GE(route->ChildCount(), 2u) << route->Path();
  }
}

// The HUD's side mirrors show pictures that the bus's cameras draw, looking back and mirrored; the
// map camera draws inside its frame.
TEST(CareerContent, MirrorsShowTheBusCamerasPicturesAndTheMapFollowsItsFrame) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::city);
  std::vector<const engine::Camera*> cameras;
  EachBehaviour(*run, [&](engine::Behaviour& b) {
    if (auto* camera = dynamic_cast<engine::Camera*>(&b)) cameras.push_back(camera);
  });
  for (const char* side : {"Left", "Right"}) {
    SCOPED_TRACE(side);
    engine::SceneObject* glass = run->Find(std::string("HUD/Canvas/Mirrors/") + side);
    ASSERT_NE(glass, nullptr);
    const auto* image = glass->Get<engine::RawImage>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_TRUE(image->texture->renderTarget);
    const engine::Camera* drawer = nullptr;
    for (const engine::Camera* camera : cameras)
      if (camera->targetTexture == image->texture) drawer = camera;
    ASSERT_NE(drawer, nullptr) << "no camera draws the mirror's picture";
    EXPECT_TRUE(drawer->mirrored);
    EXPECT_EQ(drawer->Object().Parent(), run->Find("Bus")) << "it rides on the bus";
    const engine::Vec3 looking = drawer->GetTransform().Forward();
    EXPECT_LT(looking.z, -0.9f) << "it looks back along the bus";
  }
  engine::SceneObject* map = run->Find("HUD/MapCamera");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Get<engine::Camera>()->viewportRect, run->Find("HUD/Canvas/Map/View"));
}

// The bus body draws solid with every colour of the garage's table (most rows carry alpha 0),
// and the glass still blends.
TEST(CareerContent, TheBodyDrawsSolidWithEveryBoughtColourAndTheGlassBlends) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::city);
  auto& assets = run->GetAssets();
  for (const char* name : {"SkinMat", "SkinLockMat"}) {
    engine::Material* body = assets.Find<engine::Material>(name);
    ASSERT_NE(body, nullptr) << name;
    for (int colour = 0; colour < 15; ++colour) {
      body->SetMainColor(*game::VehicleSelection::ColorRow(colour));
      const engine::Surface drawn = engine::SurfaceOf(body, {1, 1, 1, 1});
      EXPECT_EQ(drawn.pass, engine::SurfacePass::Solid) << name << " colour " << colour;
      EXPECT_FLOAT_EQ(drawn.color.a, 1.0f) << name << " colour " << colour;
    }
  }
  const engine::Material* glass = assets.Find<engine::Material>("BusGlass");
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(engine::SurfaceOf(glass, {1, 1, 1, 1}).pass, engine::SurfacePass::SeeThrough);
}

}  // namespace
