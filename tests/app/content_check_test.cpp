// The shipped content against what the game's code indexes: every scene builds, every array a
// component indexes is long enough and has no holes, every level has its markers and route, and
// a few seconds of each scene log no warning or error (an index the code finds out of range, a
// missing reference, an unknown animator parameter all log one).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/ContentTools.h"
#include "app/GameRuntime.h"
#include "engine/anim/AnimationController.h"
#include "engine/content/Content.h"
#include "engine/content/MeshFile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Obb.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/career/RouteGuide.h"
#include "game/garage/Kestra_RotateAround.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "game/state/SharedState.h"
#include "packages/minimap/MapRoad.h"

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
    // A renderer's colour paints only the parts its model marks for it: on a model with none it
    // shows nowhere.
    if (auto* mr = dynamic_cast<engine::MeshRenderer*>(&b); mr && mr->mesh && mr->color != engine::Color{}) {
      ASSERT_EQ(engine::DecodeMeshParts(*mr->mesh), "") << mr->mesh->source;
      const auto& parts = mr->mesh->parts;
      EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.tinted; }))
          << where << ": its colour paints no part of " << mr->mesh->name;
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

// A direction hint tells the truth: the next junction on the level's route after the hint (as the
// HUD's guide finds it, within 150 m) goes the way the hint says.
TEST(CareerContent, EveryDirectionHintPointsTheWayTheRouteGoesAtTheNextJunction) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::city);
  const auto players = All(*run, "PlayerScript");
  ASSERT_EQ(players.size(), 1u);
  std::vector<std::vector<engine::Vec3>> roads;
  for (engine::Behaviour* b : All(*run, "MapRoad")) {
    if (b->Object().GetInParent<game::RouteGuide>()) continue;  // the guide's own route and marks
    const auto& road = static_cast<packages::MapRoad&>(*b);
    std::vector<engine::Vec3> points;
    for (std::size_t i = 0; i < road.points.size(); ++i) points.push_back(road.WorldPoint(i));
    roads.push_back(std::move(points));
  }
  const std::map<std::string, game::RouteGuide::Turn> hints = {{"turnleft", game::RouteGuide::Turn::Left},
                                                               {"turnright", game::RouteGuide::Turn::Right},
                                                               {"gostraight", game::RouteGuide::Turn::Straight}};
  auto flat = [](engine::Vec3 v) { return engine::Vec3{v.x, 0, v.z}; };
  int checked = 0;
  for (std::size_t level = 0; level < 12; ++level) {
    engine::SceneObject* group = ObjectAt(*players.front(), "levels", level);
    ASSERT_NE(group, nullptr);
    engine::SceneObject* routeObject = group->FindChild("Route");
    ASSERT_NE(routeObject, nullptr);
    std::vector<engine::Vec3> route;
    for (std::size_t i = 0; i < routeObject->ChildCount(); ++i)
      route.push_back(routeObject->Child(i).GetTransform().Position());
    const auto junctions = game::RouteGuide::FindJunctions(route, roads);
    Visit(*group, [&](engine::SceneObject& hint) {
      const auto said = hints.find(hint.Tag());
      if (said == hints.end() || !hint.Get<engine::BoxVolume>()) return;
      ++checked;
      // How far along the route the hint stands: its nearest place on the route.
      const engine::Vec3 p = flat(hint.GetTransform().Position());
      float best = 1e9f, along = 0, walked = 0;
      for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const engine::Vec3 a = flat(route[i]), b = flat(route[i + 1]);
        const float length = engine::Distance(a, b);
        const float t = length > 0 ? engine::Clamp01(engine::Dot(p - a, b - a) / (length * length)) : 0;
        const float d = engine::Distance(p, a + (b - a) * t);
        if (d < best) {
          best = d;
          along = walked + t * length;
        }
        walked += length;
      }
      const game::RouteGuide::Junction* next = nullptr;
      for (const auto& j : junctions)
        if (j.along > along) {
          next = &j;
          break;
        }
      ASSERT_TRUE(next && next->along - along <= 150)
          << hint.Path() << " (" << hint.Tag() << ") has no junction after it";
      EXPECT_EQ(static_cast<int>(next->turn), static_cast<int>(said->second))
          << hint.Path() << " says " << hint.Tag() << ", but the route's next junction, " << next->along - along
          << " m on, goes the other way (0 left, 1 right, 2 straight)";
    });
  }
  EXPECT_GT(checked, 0) << "no level has a direction hint";
}

std::vector<engine::Behaviour*> Within(engine::SceneObject& root, std::string_view type) {
  std::vector<engine::Behaviour*> found;
  Visit(root, [&](engine::SceneObject& o) {
    for (const auto& b : o.Components())
      if (b->Type().name == type) found.push_back(b.get());
  });
  return found;
}

// How often a route turns: each bend of more than 45 degrees between its legs.
int Turns(const engine::SceneObject& route) {
  int turns = 0;
  float heading = 0;
  bool first = true;
  for (std::size_t i = 0; i + 1 < route.ChildCount(); ++i) {
    const engine::Vec3 a = route.Child(i).GetTransform().Position();
    const engine::Vec3 b = route.Child(i + 1).GetTransform().Position();
    if (std::hypot(b.x - a.x, b.z - a.z) < 1) continue;
    const float h = std::atan2(b.x - a.x, b.z - a.z) * 57.2958f;
    if (!first && std::fabs(std::remainder(h - heading, 360.0f)) > 45) ++turns;
    if (first || std::fabs(std::remainder(h - heading, 360.0f)) > 45) heading = h;
    first = false;
  }
  return turns;
}

// Each career level is a drive of its own: its own start, turns on its route (after the first
// run, which goes straight to its station and the finish), oncoming traffic, fail volumes off
// the route, and as many stations and passengers as the level before or more.
TEST(CareerContent, EachLevelIsItsOwnDrive) {
  auto run = MakeRun();
  run->GetScenes().LoadNow(game::scenes::city);
  auto players = All(*run, "PlayerScript");
  ASSERT_EQ(players.size(), 1u);
  std::vector<engine::Vec3> starts;
  std::size_t stationsBefore = 0, passengersBefore = 0;
  for (std::size_t level = 0; level < 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::SceneObject* group = ObjectAt(*players.front(), "levels", level);
    engine::SceneObject* start = ObjectAt(*players.front(), "startPos", level);
    ASSERT_TRUE(group && start);
    const engine::Vec3 at = start->GetTransform().Position();
    for (const engine::Vec3& other : starts)
      EXPECT_GT(std::hypot(at.x - other.x, at.z - other.z), 20.0f) << "two levels start at the same place";
    starts.push_back(at);

    const engine::SceneObject* route = group->FindChild("Route");
    ASSERT_NE(route, nullptr);
    if (level > 0) {
      EXPECT_GE(Turns(*route), 1) << route->Path() << " never turns";
    }

    const auto stations = Within(*group, "Pickup");
    std::size_t passengers = 0;
    for (const engine::Behaviour* station : stations) passengers += Length(*station, "Passenger");
    EXPECT_GE(stations.size(), std::max<std::size_t>(stationsBefore, 1));
    EXPECT_GE(passengers, passengersBefore);
    stationsBefore = stations.size();
    passengersBefore = passengers;

    const auto traffic = Within(*group, "TrafficSpawner");
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_GE(Length(*traffic.front(), "lanes"), 1u) << "no oncoming traffic";
    int fails = 0;
    Visit(*group, [&](engine::SceneObject& o) { fails += o.CompareTag("fail") && o.Get<engine::BoxVolume>(); });
    if (level > 0) {
      EXPECT_GE(fails, 1) << "no fail volume across a road the route does not take";
    }
  }
  EXPECT_GE(stationsBefore, 3u) << "the last level has more stations than the first";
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

// What a player sees of an image: its sprite's pixels (alpha-weighted) times its tint.
engine::Color SeenColour(const engine::Image& image) {
  engine::Color c = image.color;
  const engine::Sprite* sprite = image.sprite;
  if (sprite && sprite->texture) {
    EXPECT_EQ(engine::DecodePixels(*sprite->texture), "") << sprite->texture->source;
  }
  if (!sprite || !sprite->texture || sprite->texture->pixels.empty()) return c;
  const engine::Texture& t = *sprite->texture;
  const int x0 = static_cast<int>(sprite->x), y0 = static_cast<int>(sprite->y);
  const int w = sprite->w > 0 ? static_cast<int>(sprite->w) : t.width;
  const int hgt = sprite->h > 0 ? static_cast<int>(sprite->h) : t.height;
  double sum[3] = {0, 0, 0}, weight = 0;
  for (int y = y0; y < y0 + hgt && y < t.height; ++y)
    for (int x = x0; x < x0 + w && x < t.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + x) * 4;
      const double a = t.pixels[i + 3] / 255.0;
      for (int k = 0; k < 3; ++k) sum[k] += a * t.pixels[i + k] / 255.0;
      weight += a;
    }
  if (weight <= 0) return c;
  c.r *= static_cast<float>(sum[0] / weight);
  c.g *= static_cast<float>(sum[1] / weight);
  c.b *= static_cast<float>(sum[2] / weight);
  return c;
}

double Luminance(engine::Color c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Contrast(engine::Color a, engine::Color b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every label of the interface reads against the panel it sits on: its nearest enclosing
// image, as the player sees it (sprite times tint). Two to one is the least the game's large,
// bold texts stay readable at.
TEST(InterfaceContent, LabelsStandOutFromThePanelsTheySitOn) {
  for (const char* name : {"MainMenu", "city", "parking", "Menu"}) {
    auto run = MakeRun();
    game::Shared(*run).store.carNumber = 1;
    run->GetScenes().LoadNow(name);
    EachBehaviour(*run, [&](engine::Behaviour& b) {
      auto* label = dynamic_cast<engine::TextLabel*>(&b);
      if (!label || label->color.a < 0.5f) return;
      for (engine::SceneObject* o = label->Object().Parent(); o; o = o->Parent()) {
        const engine::Image* panel = o->Get<engine::Image>();
        if (!panel) continue;
        const engine::Color behind = SeenColour(*panel);
        if (behind.a < 0.5f) break;  // a see-through panel: what shows is the scene behind it
        EXPECT_GE(Contrast(label->color, behind), 2.0)
            << name << ": " << label->Object().Path() << " (\"" << label->text << "\") on " << o->Path();
        break;
      }
    });
  }
}

// The box a unit primitive fills on its object.
engine::Obb MeshBox(const engine::SceneObject& o) {
  const engine::Transform& t = o.GetTransform();
  engine::Obb box;
  box.center = t.Position();
  const engine::Quat q = t.Rotation();
  box.axis[0] = q * engine::Vec3{1, 0, 0};
  box.axis[1] = q * engine::Vec3{0, 1, 0};
  box.axis[2] = q * engine::Vec3{0, 0, 1};
  const engine::Vec3 s = t.LossyScale();
  box.half = {std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2};
  // A model is as big as its bounds, at the object's scale; a primitive is a unit shape.
  const auto* renderer = o.Get<engine::MeshRenderer>();
  if (renderer && renderer->mesh) {
    // A run without a window reads models' bounds with their parts, when first asked.
    EXPECT_EQ(engine::DecodeMeshParts(*renderer->mesh), "") << renderer->mesh->source;
    const engine::Vec3 lo = renderer->mesh->boundsMin, hi = renderer->mesh->boundsMax;
    const engine::Vec3 mid{(lo.x + hi.x) / 2 * s.x, (lo.y + hi.y) / 2 * s.y, (lo.z + hi.z) / 2 * s.z};
    box.center = box.center + q * mid;
    box.half = {std::fabs(s.x) * (hi.x - lo.x) / 2, std::fabs(s.y) * (hi.y - lo.y) / 2,
                std::fabs(s.z) * (hi.z - lo.z) / 2};
  }
  return box;
}

bool Moves(const engine::SceneObject& o) {
  for (const engine::SceneObject* p = &o; p; p = p->Parent())
    if (p->Get<engine::PhysicsBody>() || p->Get<engine::AnimationController>()) return true;
  return false;
}

// What stands on the ground at the height of a bus's body, in any career level, is solid to the
// bus: each such part of a prop meets a solid volume. Things that move (the bus, traffic, the
// train, people, barriers) have volumes of their own or none on purpose.
TEST(CityContent, WhatStandsInTheBusesWayIsSolid) {
  constexpr float kCovered = 0.2f;  // a window pane or door leaf this close to a solid wall is covered by it
  std::map<std::string, std::string, std::less<>> loose;
  for (int level = 0; level < 12; ++level) {
    auto run = MakeRun();
    game::Shared(*run).store.carNumber = 1;
    game::Shared(*run).MainMenu.LevelNumber = level;
    run->GetScenes().LoadNow(game::scenes::city);
    run->Frame(1.0f / 60);
    std::vector<engine::Obb> solids;
    EachBehaviour(*run, [&](engine::Behaviour& b) {
      auto* v = dynamic_cast<engine::BoxVolume*>(&b);
      if (v && !v->isTrigger && v->IsActiveAndEnabled() && !Moves(v->Object())) solids.push_back(v->WorldBox());
    });
    EachBehaviour(*run, [&](engine::Behaviour& b) {
      auto* mesh = dynamic_cast<engine::MeshRenderer*>(&b);
      if (!mesh || !mesh->IsActiveAndEnabled() || Moves(mesh->Object())) return;
      if (mesh->primitive == engine::MeshPrimitive::Plane || mesh->primitive == engine::MeshPrimitive::Quad) return;
      const engine::Obb box = MeshBox(mesh->Object());
      if (box.Min().y > 1.5f || box.Max().y < 0.5f) return;  // above the bus's roof line or flat on the road
      for (const engine::Obb& solid : solids)
        if (engine::Overlaps(box, solid, kCovered)) return;
      loose.emplace(mesh->Object().Path(), "level " + std::to_string(level));
    });
  }
  for (const auto& [path, where] : loose) ADD_FAILURE() << path << " (" << where << ") is not solid";
}

void MeshBoxes(const engine::SceneObject& o, std::vector<engine::Obb>& out) {
  if (o.Get<engine::MeshRenderer>()) out.push_back(MeshBox(o));
  for (std::size_t i = 0; i < o.ChildCount(); ++i) MeshBoxes(o.Child(i), out);
}

std::vector<engine::Vec3> Corners(const engine::Obb& b) {
  std::vector<engine::Vec3> out;
  for (float i : {-1.0f, 1.0f})
    for (float j : {-1.0f, 1.0f})
      for (float k : {-1.0f, 1.0f})
        out.push_back(b.center + b.axis[0] * (i * b.half.x) + b.axis[1] * (j * b.half.y) + b.axis[2] * (k * b.half.z));
  return out;
}

// Whether the sight line from eye to a point passes through the box.
bool Hides(const engine::Obb& box, engine::Vec3 eye, engine::Vec3 point) {
  const engine::Vec3 line = point - eye;
  const float length = engine::Length(line);
  return length > 0 && engine::RayDistance(box, eye, line * (1 / length), length).has_value();
}

// A world point on the screen of this size, in pixels from the bottom left.
engine::Vec2 OnScreen(const engine::SceneObject& camera, engine::Vec3 world, float width, float height) {
  const engine::Vec3 c = camera.GetTransform().InverseTransformPoint(world);
  const float t = std::tan(camera.Get<engine::Camera>()->fieldOfView * 0.5f * engine::kDegToRad);
  return {(c.x / (c.z * t * width / height) + 1) * 0.5f * width, (c.y / (c.z * t) + 1) * 0.5f * height};
}

// The street dressing of the main menu keeps clear of the display bus: the bus stop's shelter
// cuts through no model (the longest is 14.5 m, the tallest almost 4 m) and stands nowhere on
// the menu camera's sight of a bus; the company's plate lies above the bus as the menu shows it,
// clear of its body.
TEST(MainMenuContent, TheStreetKeepsClearOfTheDisplayBus) {
  auto run = MakeRun();
  run->GetPrefs().SetInt("onceOnce", 1);
  run->GetPrefs().SetInt("EditProfile", 1);  // the main panel, with the plate, shows
  run->GetScenes().LoadNow(game::scenes::MainMenu);
  for (int i = 0; i < 10; ++i) run->Frame(1.0f / 60);
  engine::Scene& scene = run->ActiveScene();
  engine::SceneObject* garage = scene.Find("Garage");
  engine::SceneObject* street = scene.Find("Street");
  engine::SceneObject* camera = scene.Find("StartCamera");
  ASSERT_TRUE(garage && street && camera);
  engine::SceneObject* shelter = street->FindChild("Shelter");
  ASSERT_NE(shelter, nullptr);
  std::vector<engine::Obb> stop;
  MeshBoxes(*shelter, stop);
  const engine::Vec3 eye = camera->GetTransform().Position();
  for (int n = 1; n <= 7; ++n) {
    engine::SceneObject* model = garage->FindChild("DisplayBus/Bus" + std::to_string(n));
    ASSERT_NE(model, nullptr) << n;
    std::vector<engine::Obb> bus;
    MeshBoxes(*model, bus);
    bool cuts = false, hides = false;
    for (const engine::Obb& part : bus)
      for (const engine::Obb& s : stop) {
        cuts = cuts || engine::Overlaps(part, s);
        for (const engine::Vec3& corner : Corners(part)) hides = hides || Hides(s, eye, corner);
      }
    EXPECT_FALSE(cuts) << "the shelter cuts into bus " << n;
    EXPECT_FALSE(hides) << "the shelter stands before bus " << n << " in the menu's view";
  }

  // The plate above bus 1's body, seen from the menu camera on the default screen.
  engine::SceneObject* plate = scene.Find("Canvas/Main/PlateArea/BusPlate");
  engine::SceneObject* body = garage->FindChild("DisplayBus/Bus1/Body");
  ASSERT_TRUE(plate && body);
  const engine::Rect r = engine::ScreenRectOf(*plate);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const engine::Vec3& corner : Corners(MeshBox(*body))) {
    const engine::Vec2 p = OnScreen(*camera, corner, 1280, 720);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  EXPECT_GE(r.x, x0);
  EXPECT_LE(r.x + r.width, x1);
  EXPECT_GE(r.y, y1) << "the plate's foot is above the bus's roof, not over its side";
}

// Every view the garage gives of the display bus (the store's, each catalogue family's and the
// upgrades' orbit stops, the seat view) sees each model with nothing of the street in between: no
// dressing that rises off the ground stands on a sight line from the camera to a model's parts.
// Sight lines do not depend on the screen's shape, so this holds on phones and tablets alike.
TEST(MainMenuContent, TheGarageViewsSeeTheDisplayBusClearOfTheStreet) {
  // The orbit's stops draw nearer the bus frame by frame, so a slower phone stops them elsewhere.
  for (const float rate : {60.0f, 24.0f}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " frames a second");
    auto run = MakeRun();
    run->GetPrefs().SetInt("onceOnce", 1);
    run->GetPrefs().SetInt("EditProfile", 1);  // the main panel, with its Garage button, shows
    run->GetScenes().LoadNow(game::scenes::MainMenu);
    auto frames = [&](float seconds) {
      for (int i = 0; i < static_cast<int>(seconds * rate); ++i) run->Frame(1.0f / rate);
    };
    frames(0.5f);
    engine::Scene& scene = run->ActiveScene();
    engine::SceneObject* garage = scene.Find("Garage");
    engine::SceneObject* street = scene.Find("Street");
    engine::SceneObject* menuGarage = scene.Find("Canvas/Main/Garage");
    ASSERT_TRUE(garage && street && menuGarage);
    engine::SceneObject* camera = garage->FindChild("StoreCamera");
    engine::SceneObject* seat = garage->FindChild("DisplayBus/SeatCam");
    auto* selection =
        garage->FindChild("Canvas") ? garage->FindChild("Canvas")->Get<game::VehicleSelection>() : nullptr;
    ASSERT_TRUE(camera && seat && selection);
    auto* orbit = camera->Get<game::Kestra_RotateAround>();
    ASSERT_NE(orbit, nullptr);

    std::vector<engine::Obb> dressing;
    for (std::size_t i = 0; i < street->ChildCount(); ++i) {
      const engine::SceneObject& part = street->Child(i);
      const auto* mesh = part.Get<engine::MeshRenderer>();
      if (mesh && mesh->primitive == engine::MeshPrimitive::Plane) continue;  // the ground and the road
      std::vector<engine::Obb> boxes;
      MeshBoxes(part, boxes);
      for (const engine::Obb& b : boxes)
        if (b.Max().y > 0.3f) dressing.push_back(b);  // the kerbs are looked over
    }
    std::vector<std::vector<engine::Obb>> buses(7);
    for (int n = 1; n <= 7; ++n) {
      engine::SceneObject* model = garage->FindChild("DisplayBus/Bus" + std::to_string(n));
      ASSERT_NE(model, nullptr) << n;
      MeshBoxes(*model, buses[n - 1]);
    }
    auto check = [&](const engine::SceneObject& eye, const std::string& view) {
      const engine::Vec3 from = eye.GetTransform().Position();
      for (int n = 1; n <= 7; ++n) {
        bool hides = false;
        for (const engine::Obb& part : buses[n - 1])
          for (const engine::Vec3& corner : Corners(part))
            for (const engine::Obb& s : dressing) hides = hides || Hides(s, from, corner);
        EXPECT_FALSE(hides) << "the street stands before bus " << n << " in the garage's " << view;
      }
    };

    ASSERT_TRUE(menuGarage->Get<engine::Button>()->Click());
    frames(3);
    ASSERT_TRUE(camera->ActiveInHierarchy());
    check(*camera, "store view");
    const std::pair<int, const char*> views[] = {{1, "tyres view"},   {2, "logos view"},   {3, "skins view"},
                                                 {4, "colours view"}, {5, "designs view"}, {6, "upgrades view"},
                                                 {7, "seat view"}};
    for (const auto& [target, name] : views) {
      selection->Cameratargets(target);
      frames(4);
      check(target == 7 ? *seat : *camera, name);
      orbit->backTargetFun();
      frames(4);
    }
    check(*camera, "store view, back from the others");
  }
}

// The content check starts every scene as play does, each career level in each mode and each
// parking level, fails on a single warning logged on the way, and on a component class that no
// scene places.
TEST(CheckContent, StartsEveryLevelOfTheShippedContentQuietly) {
  std::ostringstream out;
  const int result = app::CheckContent(ContentDir().string(), {}, out);
  EXPECT_EQ(result, 0) << out.str();
  EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("city started 36 ways: ok"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("parking started 10 ways: ok"), std::string::npos) << out.str();
  std::istringstream lines(out.str());
  const std::string prefix = "component type not placed in any scene: ";
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.rfind(prefix, 0), 0u) << line.substr(prefix.size()) << " is registered but no scene places it";
  EXPECT_NE(out.str().find("component types: every one placed"), std::string::npos);
}

TEST(CheckContent, ListsEveryClassNoSceneNamesButThoseMadeByCode) {
  app::UnusedTypes({});  // registers every class
  std::set<std::string> all;
  for (const std::string& name : engine::Types().Names()) all.insert(name);
  std::set<std::string> used = all;
  used.erase("Rotation");
  used.erase("MeshRenderer");
  used.erase("TrafficCar");  // the spawner's cars, made by code
  EXPECT_EQ(app::UnusedTypes(used), (std::vector<std::string>{"MeshRenderer", "Rotation"}));
  EXPECT_TRUE(app::UnusedTypes(all).empty());
}

TEST(CheckContent, FailsOnAWarningLoggedWhileAScenesStarts) {
  // The shipped content beside one scene that builds cleanly but warns when it starts.
  const fs::path dir = fs::temp_directory_path() / ("busline-check-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  for (const fs::directory_entry& entry : fs::directory_iterator(ContentDir()))
    if (entry.path().filename() != "scenes")
      fs::create_symlink(fs::absolute(entry.path()), dir / entry.path().filename());
  std::ofstream(dir / "scenes" / "Warns.scene.json") << R"({"objects": [
    {"name": "Statue"},
    {"name": "Officer", "components": [{"type": "policeman", "Character": "Statue"}]}
  ]})";
  std::ostringstream out;
  EXPECT_EQ(app::CheckContent(dir.string(), {"Warns"}, out), 1);
  EXPECT_NE(out.str().find("Warns: ok"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Warns (start): warning: policeman on Officer: Character has no animation controller"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("Warns started 1 way: 1 warning(s) or error(s)"), std::string::npos) << out.str();
  fs::remove_all(dir);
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

// The heights of a model's faces of one slot that face up (or down) over a point of the ground,
// in the model's own space.
std::vector<float> FacesOver(const engine::Mesh& mesh, std::string_view slot, float x, float z, bool up) {
  std::vector<float> heights;
  for (const engine::Mesh::Part& part : mesh.parts) {
    if (mesh.slots[static_cast<std::size_t>(part.slot)] != slot) continue;
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
      float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, y = 0;
      bool facing = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const float* v = &part.vertices[part.indices[i + k] * std::size_t{engine::Mesh::kVertexFloats}];
        facing = facing && (up ? v[4] > 0.9f : v[4] < -0.9f);
        x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]), z0 = std::min(z0, v[2]), z1 = std::max(z1, v[2]), y = v[1];
      }
      if (facing && x >= x0 && x <= x1 && z >= z0 && z <= z1) heights.push_back(y);
    }
  }
  return heights;
}

// Each bus of the store, once boarding is done, shows four riders of its own, each sitting on a
// seat cushion of its model with its head under that deck's ceiling; and its solid box runs from
// bumper to bumper and from the road to the roof of the model the player sees.
TEST(CareerContent, EachBusSeatsItsRidersAndHitsAsLongAsItLooks) {
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("bus " + std::to_string(n));
    auto run = MakeRun();
    game::Shared(*run).store.carNumber = n;
    run->GetScenes().LoadNow(game::scenes::city);
    run->Frame(1.0f / 60);
    engine::SceneObject* bus = run->Find("Bus");
    engine::SceneObject* seated = run->Find("Bus/Seated");
    engine::SceneObject* body = run->Find("Bus/Model" + std::to_string(n) + "/Body");
    ASSERT_TRUE(bus && seated && body);
    const engine::Mesh* mesh = body->Get<engine::MeshRenderer>()->mesh;
    ASSERT_NE(mesh, nullptr);

    const engine::Obb look = MeshBox(*body), box = bus->Get<engine::BoxVolume>()->WorldBox();
    EXPECT_NEAR(box.Min().z, look.Min().z, 0.01f);
    EXPECT_NEAR(box.Max().z, look.Max().z, 0.01f);
    EXPECT_NEAR(box.Max().y, look.Max().y, 0.01f);
    EXPECT_NEAR(box.Min().y, 0, 0.01f);

    seated->SetActive(true);
    int riders = 0;
    Visit(*seated, [&](engine::SceneObject& o) {
      if (!o.ActiveInHierarchy() || o.Name().rfind("Rider", 0) != 0) return;
      ++riders;
      const engine::Obb torso = MeshBox(o);
      engine::SceneObject* head = o.FindChild("Head");
      ASSERT_NE(head, nullptr) << o.Path();
      const engine::Vec3 at = body->GetTransform().InverseTransformPoint(torso.center);
      const float bottom = body->GetTransform().InverseTransformPoint(torso.Min()).y;
      const float crown = body->GetTransform().InverseTransformPoint(MeshBox(*head).Max()).y;
      const std::vector<float> cushions = FacesOver(*mesh, "SeatMat", at.x, at.z, true);
      const auto seat = std::find_if(cushions.begin(), cushions.end(),
                                     [&](float top) { return bottom > top - 0.15f && bottom < top + 0.03f; });
      ASSERT_NE(seat, cushions.end()) << o.Path() << " sits on no seat: its bottom is at " << bottom;
      float ceiling = 1e9f;
      for (float y : FacesOver(*mesh, "BusInterior", at.x, at.z, false))
        if (y > *seat) ceiling = std::min(ceiling, y);
      EXPECT_LT(crown, ceiling) << o.Path() << "'s head is through the ceiling";
    });
    EXPECT_EQ(riders, 4);
  }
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
