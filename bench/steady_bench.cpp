// Heap allocations in the steady frames of every level: each career and parking level played
// to its end on the autopilot, counting inside the game's frames only (the autopilot's button
// presses between frames left out), from the level's second second up to the frame that shows
// the result (that one saves the player's progress), as the steady-frame test counts them.
// Run from the source tree so content/ is found, or set BUSLINE_CONTENT.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/Autoplay.h"
#include "app/Headless.h"
#include "bench/CountingAllocator.h"
#include "bench/LevelRun.h"
#include "engine/core/Runtime.h"

namespace {

void BM_SteadyFrameAllocations(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const app::AutoplayLevel level{
      index < app::kCareerLevels ? app::AutoplayLevel::Mode::Career : app::AutoplayLevel::Mode::Parking,
      index < app::kCareerLevels ? index : index - app::kCareerLevels};
  long long steadyFrames = 0, allocations = 0;
  bool completed = false;
  for (auto _ : state) {
    auto runtime = bench::EnterLevel(level);
    long long frame = 0;
    long long last = -1;  // the latest steady frame's count, added once a frame follows it
    steadyFrames = allocations = 0;
    app::AutoplaySettings settings;
    settings.frame = [&](engine::Runtime& rt, float seconds) {
      const long long before = bench::allocations.load();
      rt.Frame(seconds);
      if (++frame <= 60) return;  // the level's first second sets itself up
      if (last >= 0) {
        ++steadyFrames;
        allocations += last;
      }
      last = bench::allocations.load() - before;
    };
    std::ostringstream events;
    completed = app::PlayLevel(*runtime, level, settings, events).completed;
  }
  state.SetLabel(level.Name() + (completed ? "" : " (not completed)"));
  state.counters["steady frames"] = static_cast<double>(steadyFrames);
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SteadyFrameAllocations)->DenseRange(0, 21)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
