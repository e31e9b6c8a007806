/*
 * Runs the game frame by frame without a window until it quits, Ctrl+C arrives or a frame or time
 * limit is met.
 */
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
  // Clears a Ctrl+C left over from an earlier run.
  interrupted = false;
  auto previous = std::signal(SIGINT, OnInterrupt);
  const auto frameTime = std::chrono::duration<double>(kHeadlessFrameTime);
  auto next = std::chrono::steady_clock::now();
  long long frames = 0;
  auto done = [&] {
    if (runtime.QuitRequested() || interrupted) return true;
    if (options.frames && frames >= *options.frames) return true;
    // Multiplied, not summed, so rounding does not build up: a limit of 1 s gives 60 frames.
    return options.seconds && static_cast<double>(frames) * kHeadlessFrameTime >= *options.seconds - 1e-9;
  };
  while (!done()) {
    runtime.Frame(kHeadlessFrameTime);
    ++frames;
    // The wait is for the next frame: after the last one the run ends at once.
    if (options.paced && !done()) {
      // Steps from the last target, not from now, so the frame's own work does not stretch the
      // pace.
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
      std::this_thread::sleep_until(next);
    }
  }
  std::signal(SIGINT, previous);
  return frames;
}

}  // namespace app
