// Every career and parking level, played to its end on the autopilot, allocates nothing in its
// steady frames: from the level's second second up to the frame in which it shows its result
// (that frame saves the player's progress). Only the game's own frames are watched: the
// autopilot's presses and checks between frames are outside them, and this test's own records
// have their room before the level starts. This program replaces the global allocator, so it
// is a program of its own.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameRuntime.h"
#include "app/Headless.h"
#include "engine/core/Runtime.h"

namespace {

std::atomic<bool> watching{false};
std::atomic<long long> allocations{0};
// Where the first allocation that was watched came from.
constexpr int kDepth = 24;
void* firstTrace[kDepth];
int firstTraceDepth = 0;
thread_local bool tracing = false;

void Note() {
  if (!watching.load(std::memory_order_relaxed) || tracing) return;
  if (allocations.fetch_add(1) == 0) {
    tracing = true;
    firstTraceDepth = backtrace(firstTrace, kDepth);
    tracing = false;
  }
}

}  // namespace

// GCC cannot see that these replace the global pair together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  Note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  Note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string Source() {
  const char* src = std::getenv("BUSLINE_SOURCE_DIR");
  return src ? src : ".";
}

std::string Trace() {
  std::string out;
  char** names = backtrace_symbols(firstTrace, firstTraceDepth);
  for (int i = 1; names && i < firstTraceDepth; ++i) out += std::string("  ") + names[i] + "\n";
  std::free(names);
  return out;
}

app::AutoplayLevel LevelAt(int index) {
  if (index < app::kCareerLevels) return {app::AutoplayLevel::Mode::Career, index};
  return {app::AutoplayLevel::Mode::Parking, index - app::kCareerLevels};
}

class SteadyFrames : public ::testing::TestWithParam<int> {};

TEST_P(SteadyFrames, AllocateNothing) {
  const app::AutoplayLevel level = LevelAt(GetParam());
  app::GameOptions options = app::QuietOptions(Source() + "/content");
  options.seed = 7;
  auto runtime = app::MakeGameRuntime(options);
  app::EnterFromMainMenu(*runtime, level);

  app::AutoplaySettings settings;
  constexpr int kSetupFrames = 60;  // the level's first second sets itself up
  // What each frame allocated, and the first trace of each: room for the whole time limit.
  std::vector<long long> perFrame;
  perFrame.reserve(static_cast<std::size_t>(settings.seconds / app::kHeadlessFrameTime) + 1);
  std::vector<std::string> traces;
  traces.reserve(perFrame.capacity());
  {
    void* warm[2];
    backtrace(warm, 2);
  }  // its first call loads what it needs
  settings.frame = [&](engine::Runtime& rt, float seconds) {
    allocations = 0;
    const bool steady = perFrame.size() >= kSetupFrames;
    watching = steady;
    rt.Frame(seconds);
    watching = false;
    perFrame.push_back(allocations);
    traces.emplace_back();
    if (steady && allocations > 0) traces.back() = Trace();
  };
  std::ostringstream events;
  const app::AutoplayResult result = app::PlayLevel(*runtime, level, settings, events);
  ASSERT_TRUE(result.completed) << level.Name() << ": " << result.why << "\n" << events.str();
  ASSERT_GT(perFrame.size(), kSetupFrames + 60u) << level.Name() << " ended within its first two seconds";

  // The last frame is the one that showed the result.
  for (std::size_t f = kSetupFrames; f + 1 < perFrame.size(); ++f)
    ASSERT_EQ(perFrame[f], 0) << level.Name() << ": frame " << f + 1 << " of " << perFrame.size()
                              << " allocated; the first allocation came from\n"
                              << traces[f] << "(addresses resolve with addr2line -f -C -e <this program>)";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SteadyFrames, ::testing::Range(0, app::kCareerLevels + app::kParkingLevels),
                         [](const ::testing::TestParamInfo<int>& param) {
                           const app::AutoplayLevel level = LevelAt(param.param);
                           return std::string(level.mode == app::AutoplayLevel::Mode::Career ? "career" : "parking") +
                                  std::to_string(level.number);
                         });

}  // namespace
