// The shipped career scene: loading "city" for a level, and a steady frame of a level with the
// bus driving its route (behaviours, sequences, physics and traffic; no rendering). Run from
// the source tree so content/ is found, or set BUSLINE_CONTENT.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "game/state/SharedState.h"
#include "packages/vehicle/VehicleController.h"

namespace {

constexpr float kFrame = 1.0f / 60;

std::unique_ptr<engine::Runtime> MakeRun() {
  const char* content = std::getenv("BUSLINE_CONTENT");
  return app::MakeGameRuntime(app::QuietOptions(content ? content : "content"));
}

void StartLevel(engine::Runtime& run, int level) {
  auto& shared = game::Shared(run);
  shared.MainMenu.LevelNumber = level;
  shared.MenuScene.LevelNo = level;
  shared.store.carNumber = 1;
  run.GetScenes().LoadNow(game::scenes::city);
}

// The level's route as world points, from the bus's PlayerScript.levels[level]/Route.
std::vector<engine::Vec3> Route(engine::Runtime& run, int level) {
  std::vector<engine::Vec3> points;
  engine::SceneObject* player = run.ActiveScene().FindWithTag("Player");
  if (!player) return points;
  engine::Behaviour* script = player->GetByTypeName("PlayerScript");
  if (!script) return points;
  const engine::FieldInfo* levels = script->Type().Field("levels");
  if (!levels) return points;
  auto value = levels->get(*script);
  if (static_cast<std::size_t>(level) >= value.items.size()) return points;
  auto* group = std::get<engine::SceneObject*>(value.items[static_cast<std::size_t>(level)]);
  engine::SceneObject* route = group ? group->FindChild("Route") : nullptr;
  if (!route) return points;
  for (std::size_t i = 0; i < route->ChildCount(); ++i) points.push_back(route->Child(i).GetTransform().Position());
  return points;
}

void BM_LoadCareerScene(benchmark::State& state) {
  auto run = MakeRun();
  for (auto _ : state) StartLevel(*run, static_cast<int>(state.range(0)));
  state.counters["objects"] = static_cast<double>(run->ActiveScene().ObjectCount());
}
BENCHMARK(BM_LoadCareerScene)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

// The first load of the city in a runtime that has shown the main menu (the assets are in): its
// scene and prefab files read, parsed and built for the first time, as when the player picks a level.
void BM_LoadCareerSceneCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = MakeRun();
    run->GetScenes().LoadNow(game::scenes::MainMenu);
    state.ResumeTiming();
    StartLevel(*run, static_cast<int>(state.range(0)));
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadCareerSceneCold)->Arg(0)->Arg(11)->Iterations(20)->Unit(benchmark::kMillisecond);

// The first load of a run, its asset files (pictures, sounds, models) read with it; the run's
// making is left out.
void BM_LoadCareerSceneFirstOfRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = MakeRun();
    state.ResumeTiming();
    StartLevel(*run, 0);
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadCareerSceneFirstOfRun)->Iterations(8)->Unit(benchmark::kMillisecond);

// A frame of a level two seconds in, the bus driving its route through traffic.
void BM_CareerFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  auto run = MakeRun();
  StartLevel(*run, level);
  engine::SceneObject* bus = run->ActiveScene().FindWithTag("Player");
  auto* vehicle = bus ? bus->Get<packages::VehicleController>() : nullptr;
  if (vehicle) vehicle->StartAutopilot(Route(*run, level), 30);
  for (int i = 0; i < 120; ++i) run->Frame(kFrame);
  const long long before = bench::allocations.load();
  for (auto _ : state) run->Frame(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(run->ActiveScene().ObjectCount());
}
BENCHMARK(BM_CareerFrame)->Arg(0)->Arg(6)->Arg(8)->Arg(10)->Arg(11)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
