#pragma once

namespace engine {

// The run's clocks. Scaled time stops at timeScale 0; unscaled (real) time never does.
struct Time {
  float deltaTime = 0;          // this frame's real time (capped) times timeScale
  float unscaledDeltaTime = 0;  // this frame's real time, capped
  float timeScale = 1;
  double time = 0;           // scaled seconds since the run started
  double unscaledTime = 0;   // real seconds since the run started
  long long frameCount = 0;  // frames begun so far; the first frame is 1

  static constexpr float kFixedStep = 0.02f;    // one physics step, in scaled seconds
  static constexpr float kMaxFrameTime = 0.1f;  // a slower frame counts as this long
  static constexpr int kMaxStepsPerFrame = 8;   // physics catches up no further than this
};

}  // namespace engine
