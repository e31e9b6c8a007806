// The world ambience's frames without rendering: the weather course, whose sky starts a copy of
// its shower sequence on every frame of a shower, and the day-night cycle, whose late-morning
// hold schedules one delayed call per frame. Each is measured in the phase named by its
// argument, after the scene has run up to it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/Install.h"
#include "game/state/Shared.h"
#include "game/world/DayNightController.h"
#include "game/world/SkyController.h"
#include "game/world/rainSpeed.h"

using bench::allocations;

namespace {

constexpr float kFrame = 1.0f / 60;

void Run(engine::Runtime& rt, double seconds) {
  for (double t = 0; t < seconds; t += kFrame) rt.Frame(kFrame);
}

void Report(benchmark::State& state, long long before, int copies) {
  const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["allocs/frame"] = static_cast<double>(allocations - before) / iterations;
  state.counters["copies"] = copies;
}

// A standard-mode level with the weather course at a fade of 1 a second: the first shower
// runs from 7.55 s to 105 s, its sequence copies end until 202.5 s, the second shower runs
// from about 209 s to 290 s, then the sky is overcast.
void BM_SkyCourseFrame(benchmark::State& state) {
  engine::Runtime rt;
  game::InstallGame(rt);
  auto& sky = rt.GetAssets().Add<engine::Material>("sky");
  engine::RenderSettings::Of(rt).skybox = &sky;
  engine::Scene& scene = rt.ActiveScene();
  auto& light = scene.CreateObject("Light").Add<engine::Light>();
  engine::SceneObject& rain0 = scene.CreateObject("Rain0");
  auto& effect = rain0.Add<game::rainSpeed>();
  for (int i = 0; i < 4; ++i) effect.Rain.push_back(&rain0.CreateChild("S" + std::to_string(i)));
  engine::SceneObject& rain1 = scene.CreateObject("Rain1");
  rain0.SetActive(false);
  rain1.SetActive(false);
  auto& course = scene.CreateObject("Sky").Add<game::SkyController>();
  course.lt = &light;
  course.Rain = {&rain0, &rain1};
  course.speed = 1;
  Run(rt, static_cast<double>(state.range(0)));
  const long long before = allocations;
  for (auto _ : state) rt.Frame(kFrame);
  Report(state, before, course.RunningSequences("StopForRain") + course.RunningSequences("StopForDayRain"));
}
// Darkening; 60 s into the first shower (over 3000 copies, one more each frame); the copies
// ending after it; overcast. Each runs 5 s of frames; "copies" is the count at the end.
BENCHMARK(BM_SkyCourseFrame)->Arg(1)->Arg(60)->Arg(150)->Arg(400)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The day-night cycle from 0.32: the first 2.5 s are the hold, one Staycall scheduled a frame;
// then the calls fire one a frame; from 5 s the day moves.
void BM_DayNightFrame(benchmark::State& state) {
  engine::Runtime rt;
  game::InstallGame(rt);
  auto& daySky = rt.GetAssets().Add<engine::Material>("day");
  auto& nightSky = rt.GetAssets().Add<engine::Material>("night");
  engine::RenderSettings::Of(rt).skybox = &daySky;
  auto& sun = rt.ActiveScene().CreateObject("Sun").Add<engine::Light>();
  auto& day = rt.ActiveScene().CreateObject("Day").Add<game::DayNightController>();
  day.sun = &sun;
  day.sky = {&daySky, &nightSky};
  day.currentTimeOfDay = 0.32f;
  rt.Frame(kFrame);
  Run(rt, static_cast<double>(state.range(0)) / 10);
  const long long before = allocations;
  for (auto _ : state) rt.Frame(kFrame);
  Report(state, before, 0);
}
// In the hold (tenths of a second); while the calls fire; the moving day.
BENCHMARK(BM_DayNightFrame)->Arg(0)->Arg(26)->Arg(60)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace
