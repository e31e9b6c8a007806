#pragma once
// One frame of the game in a window: the window's input into the game, the game's update and
// the drawing. The desktop loop and the browser's animation frames both drive it, one call a
// frame, so neither blocks in a loop of its own.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Window.h"
#include "backends/WindowInput.h"
#include "backends/gles/GlesRenderer.h"

namespace engine {
class Runtime;
}

namespace app {

class AdOverlay;

class FrameStep {
public:
  FrameStep(engine::Runtime& runtime, backends::gles::Renderer& renderer, const WindowRunOptions& options,
            const HeadlessOptions& loop);
  ~FrameStep();
  FrameStep(const FrameStep&) = delete;
  FrameStep& operator=(const FrameStep&) = delete;

  // The run has ended: the game quit, a frame or time limit was reached or the screenshot was written.
  bool Finished() const;
  // One frame: `input` into the game, its update over `seconds` of real time (fixed 1/60 s frames
  // while a screenshot is due), drawn at width x height pixels (both positive).
  void Run(const backends::InputFrame& input, int width, int height, double seconds);
  // After the last frame: saves progress, prints the frame figures when asked; the exit code.
  int Finish();
  // The frame just drawn is on the screen (after the swap): the first one ends the start-up.
  void Presented();

  // A renderer made anew (the browser's WebGL context came back after it was lost).
  void SetRenderer(backends::gles::Renderer& renderer) { renderer_ = &renderer; }

  bool ScreenshotTaken() const { return shotTaken_; }
  long long Frames() const { return frames_; }
  double UpdateMilliseconds() const { return lastUpdateMs_; }

private:
  engine::Runtime& runtime_;
  backends::gles::Renderer* renderer_;
  WindowRunOptions options_;
  HeadlessOptions loop_;
  std::unique_ptr<AdOverlay> adOverlay_;
  backends::gles::FrameExtras extras_;
  std::vector<double> frameTimes_, updateTimes_;
  std::chrono::steady_clock::time_point start_;
  double startupMs_ = -1;  // process start to the first frame on the screen
  double lastUpdateMs_ = 0;
  float tilt_ = 0;
  long long frames_ = 0;
  double gameSeconds_ = 0;
  bool shotTaken_ = false;
  int exitCode_ = 0;
};

}  // namespace app
