#pragma once
// Keeps the game at 60 frames a second: several of its rules are amounts per frame (fuel drains
// by a fixed step each frame), so a display that runs faster, or no vsync at all, must not make
// the game run faster.

namespace app {

inline constexpr double kGameFramePeriod = 1.0 / 60.0;

// A grid of frame times 1/60 s apart. Frames are due on the grid, not a period after the last
// frame, so rounding and wake-up delays do not add up; a frame that comes late moves the grid
// only when it is more than a whole period behind (a hitch), so no burst of catch-up frames follows.
class FrameGrid {
public:
  // slack: how early a frame may still count as due (the display's ticks jitter).
  explicit FrameGrid(double period = kGameFramePeriod, double slack = 1.0 / 240.0) : period_(period), slack_(slack) {}

  // For a loop driven by the display's ticks (the browser's animation frames): whether the
  // game's frame runs on the tick at `now`; a tick that is due also takes its place on the grid.
  // On a 120 Hz display every other tick runs.
  bool TakeTick(double now);
  // For a loop that sleeps: called before each frame, at `now`, the time it should start (the
  // loop sleeps until then; a time already past means at once). The first frame starts the grid.
  double StartAt(double now);
  // After a pause: the next frame is due at once and the grid starts there.
  void Restart() { started_ = false; }

private:
  double period_;
  double slack_;
  double last_ = 0;  // the grid time of the last frame
  bool started_ = false;
};

// How the desktop loop keeps its pace, decided from what the display does.
class DesktopPacing {
public:
  enum class Mode {
    Display,  // vsync waits for the display at 60 Hz or slower: nothing more to do
    Sleep,    // no vsync, or a faster display: sleep to the 60-a-second grid
    Unpaced,  // asked for (measurements): as fast as it goes
  };
  // vsyncAsked false: unpaced. vsyncTaken false: the driver refused the swap interval.
  DesktopPacing(bool vsyncAsked, bool vsyncTaken);

  Mode Current() const { return mode_; }
  // Start-to-start time of the frame just shown (after its swap). Returns true once, when the
  // swaps turn out not to wait for a 60 Hz display (they come back much faster than 1/60 s)
  // and the loop starts sleeping.
  bool Measured(double seconds);

private:
  static constexpr int kSkipped = 10;  // the first frames after opening run unevenly
  static constexpr int kWindow = 30;   // frames measured before judging
  Mode mode_;
  int seen_ = 0;
  int counted_ = 0;
  double sum_ = 0;
};

}  // namespace app
