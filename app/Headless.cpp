#include "app/Headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/Runtime.h"

namespace app {

namespace {
std::atomic<bool> interrupted{false};
extern "C" void OnInterrupt(int) { interrupted = true; }
}  // namespace

long long RunHeadless(engine::Runtime& runtime, const HeadlessOptions& options) {
  interrupted = false;
  auto previous = std::signal(SIGINT, OnInterrupt);
  const auto frameTime = std::chrono::duration<double>(kHeadlessFrameTime);
  auto next = std::chrono::steady_clock::now();
  long long frames = 0;
  while (!runtime.QuitRequested() && !interrupted) {
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && static_cast<double>(frames) * kHeadlessFrameTime >= *options.seconds - 1e-9) break;
    runtime.Frame(kHeadlessFrameTime);
    ++frames;
    if (options.paced) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
      std::this_thread::sleep_until(next);
    }
  }
  std::signal(SIGINT, previous);
  return frames;
}

}  // namespace app
