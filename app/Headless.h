#pragma once
#include <optional>

namespace engine {
class Runtime;
}

namespace app {

struct HeadlessOptions {
  std::optional<long long> frames;  // stop after this many frames
  std::optional<double> seconds;    // or after this much real time of game frames
  bool paced = true;                // keep to wall-clock time, as a player would see it
};

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// The main loop without a window: fixed frame time until a limit, a quit or an interrupt.
// Returns the number of frames run.
long long RunHeadless(engine::Runtime& runtime, const HeadlessOptions& options);

}  // namespace app
