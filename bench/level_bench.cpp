// A whole career level played on the autopilot, each game frame timed on its own (the
// autopilot's presses between frames left out): the mean, the median, the 99th percentile
// and the means of the first and last tenth of the steady frames, to show whether the frame
// stays flat as the level goes on. Run from the source tree so content/ is found, or set
// BUSLINE_CONTENT. With BUSLINE_FRAME_LOG=FILE each frame's time goes to FILE, one a line, to
// tell the frames that are slow in every run (work) from those slow in one (the machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <vector>

#include "app/Autoplay.h"
#include "app/Headless.h"
#include "bench/LevelRun.h"
#include "engine/core/Runtime.h"

namespace {

double Mean(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last) {
  return first == last ? 0 : std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
}

void BM_CareerLevelFrames(benchmark::State& state) {
  const app::AutoplayLevel level{app::AutoplayLevel::Mode::Career, static_cast<int>(state.range(0))};
  constexpr std::size_t kSetupFrames = 60;  // the level's first second sets itself up
  std::vector<double> micros;
  bool completed = false;
  for (auto _ : state) {
    auto runtime = bench::EnterLevel(level);
    app::AutoplaySettings settings;
    micros.clear();
    micros.reserve(static_cast<std::size_t>(settings.seconds / app::kHeadlessFrameTime) + 1);
    settings.frame = [&](engine::Runtime& rt, float seconds) {
      const auto start = std::chrono::steady_clock::now();
      rt.Frame(seconds);
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      micros.push_back(took.count());
    };
    std::ostringstream events;
    completed = app::PlayLevel(*runtime, level, settings, events).completed;
  }
  if (const char* log = std::getenv("BUSLINE_FRAME_LOG")) {
    std::ofstream out(log);
    for (double us : micros) out << us << '\n';
  }
  state.SetLabel(level.Name() + (completed ? "" : " (not completed)"));
  // The steady frames: after the first second, up to the frame that showed the result.
  if (micros.size() < kSetupFrames + 11) return;
  std::vector<double> steady(micros.begin() + kSetupFrames, micros.end() - 1);
  const auto tenth = static_cast<std::ptrdiff_t>(steady.size() / 10);
  state.counters["frames"] = static_cast<double>(steady.size());
  state.counters["mean us"] = Mean(steady.begin(), steady.end());
  state.counters["first 10% us"] = Mean(steady.begin(), steady.begin() + tenth);
  state.counters["last 10% us"] = Mean(steady.end() - tenth, steady.end());
  std::vector<double> sorted = steady;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
  };
  state.counters["p50 us"] = percentile(0.50);
  state.counters["p99 us"] = percentile(0.99);
}
BENCHMARK(BM_CareerLevelFrames)->DenseRange(0, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
