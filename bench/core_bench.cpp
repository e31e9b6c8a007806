// A frame of N behaviours, and N running sequences, without rendering.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"

using bench::allocations;

namespace {

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs/frame"] = static_cast<double>(allocations - before) /
                                   static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

class Ticker : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BenchTicker";
  void Update() override { value += GetTime().deltaTime; }
  float value = 0;
};

class Waiter : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BenchWaiter";
  engine::Sequence Loop(double seconds = 0.05) {
    for (;;) {
      co_await engine::Wait(seconds);
      ++laps;
    }
  }
  int laps = 0;
};

void BuildTickers(engine::Runtime& rt, int n) {
  // Ten behaviours an object, objects ten to a parent: a scene-like tree.
  engine::SceneObject* parent = nullptr;
  for (int i = 0; i < n; i += 10) {
    if (i % 100 == 0) parent = &rt.ActiveScene().CreateObject("Group" + std::to_string(i));
    auto& object = parent->CreateChild("Object" + std::to_string(i));
    for (int k = 0; k < 10 && i + k < n; ++k) object.Add<Ticker>();
  }
}

void BM_FrameOfBehaviours(benchmark::State& state) {
  engine::Runtime rt;
  BuildTickers(rt, static_cast<int>(state.range(0)));
  rt.Frame(1.0f / 60);
  const long long before = allocations;
  for (auto _ : state) rt.Frame(1.0f / 60);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfBehaviours)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameOfSequences(benchmark::State& state) {
  engine::Runtime rt;
  auto& object = rt.ActiveScene().CreateObject("Waiters");
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = object.Add<Waiter>();
    w.StartSequence("loop", w.Loop());
  }
  rt.Frame(1.0f / 60);
  const long long before = allocations;
  for (auto _ : state) rt.Frame(1.0f / 60);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfSequences)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same, with waits of 0.05 to 2 seconds: a few end in each frame, as in a level.
void BM_FrameOfStaggeredSequences(benchmark::State& state) {
  engine::Runtime rt;
  auto& object = rt.ActiveScene().CreateObject("Waiters");
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = object.Add<Waiter>();
    w.StartSequence("loop", w.Loop(0.05 + 0.05 * (i % 40)));
  }
  rt.Frame(1.0f / 60);
  const long long before = allocations;
  for (auto _ : state) rt.Frame(1.0f / 60);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfStaggeredSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starts one copy of a timed sequence every frame, as the sky does through a shower.
class Spawner : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BenchSpawner";
  void Update() override { StartSequence("once", Once()); }
  engine::Sequence Once() {
    co_await engine::Wait(delay);
    ++ended;
  }
  double delay = 1;
  int ended = 0;
};

// N copies waiting, started one a frame with the same delay, so that one ends in each frame:
// the frame should cost the same whatever N is.
void BM_FrameOfQueuedSequences(benchmark::State& state) {
  engine::Runtime rt;
  const auto n = static_cast<std::size_t>(state.range(0));
  auto& spawner = rt.ActiveScene().CreateObject("Spawner").Add<Spawner>();
  spawner.delay = (static_cast<double>(n) - 0.5) / 60;
  rt.GetSequencer().Reserve(spawner.Once(), n + 64);
  for (std::size_t i = 0; i < n + 60; ++i) rt.Frame(1.0f / 60);
  const long long before = allocations;
  for (auto _ : state) rt.Frame(1.0f / 60);
  ReportAllocations(state, before);
  if (spawner.ended == 0) state.SkipWithError("no copy ended");
}
BENCHMARK(BM_FrameOfQueuedSequences)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// Unloading a level whose behaviours each run a sequence: the teardown should grow with the
// number of behaviours, not its square.
void BM_UnloadSequencedLevel(benchmark::State& state) {
  engine::Runtime rt;
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto& object = rt.ActiveScene().CreateObject("Waiters");
    for (int i = 0; i < n; ++i) {
      auto& w = object.Add<Waiter>();
      w.StartSequence("loop", w.Loop());
    }
    rt.Frame(1.0f / 60);
    state.ResumeTiming();
    rt.ActiveScene().Unload();
    rt.GetSequencer().Compact();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnloadSequencedLevel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
