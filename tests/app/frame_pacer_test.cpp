// The game keeps 60 frames a second whatever the display does: several rules are per frame.
#include <gtest/gtest.h>

#include <cmath>

#include "app/FramePacer.h"

namespace {

// Game frames run over `seconds` of a display ticking at `hz`, each tick late by up to `jitter`.
int FramesOnDisplay(double hz, double seconds, double jitter = 0) {
  app::FrameGrid grid;
  int frames = 0;
  const int ticks = static_cast<int>(std::lround(hz * seconds));
  for (int i = 0; i < ticks; ++i) {
    const double wobble = jitter * std::sin(i * 1.7);  // early and late, not random
    if (grid.TakeTick(i / hz + wobble)) ++frames;
  }
  return frames;
}

TEST(FrameGrid, HoldsSixtyOnEveryDisplayRate) {
  struct Case {
    double hz, jitter;
  };
  for (const Case c : {Case{60, 0}, Case{60, 0.0015}, Case{59.94, 0.001}, Case{75, 0}, Case{90, 0}, Case{120, 0},
                       Case{120, 0.001}, Case{144, 0}, Case{165, 0.0005}, Case{240, 0}}) {
    const int frames = FramesOnDisplay(c.hz, 10, c.jitter);
    EXPECT_NEAR(frames, std::min(600.0, c.hz * 10), 6) << c.hz << " Hz, jitter " << c.jitter;
  }
}

TEST(FrameGrid, EveryOtherTickAtOneHundredTwenty) {
  app::FrameGrid grid;
  std::string pattern;
  for (int i = 0; i < 8; ++i) pattern += grid.TakeTick(i / 120.0) ? 'x' : '.';
  EXPECT_EQ(pattern, "x.x.x.x.");
}

TEST(FrameGrid, HitchMovesTheGridWithoutABurst) {
  app::FrameGrid grid;
  EXPECT_TRUE(grid.TakeTick(0));
  EXPECT_TRUE(grid.TakeTick(1.0 / 60));
  // Half a second lost (a tab switch, a long load): one frame, then the normal pace again.
  EXPECT_TRUE(grid.TakeTick(0.5));
  EXPECT_FALSE(grid.TakeTick(0.5 + 1.0 / 120));
  EXPECT_TRUE(grid.TakeTick(0.5 + 2.0 / 120));
}

TEST(FrameGrid, SleepingLoopStartsOnTheGridWithoutDrift) {
  app::FrameGrid grid;
  double start = grid.StartAt(10.0);
  EXPECT_DOUBLE_EQ(start, 10.0);
  // Each wake-up overshoots by 0.3 ms and each frame takes 5 ms: the starts stay on the grid.
  for (int i = 1; i <= 600; ++i) start = grid.StartAt(start + 0.0003 + 0.005);
  EXPECT_NEAR(start, 20.0, 1e-6);
  // A frame running late starts the next at once (a time already past), still on the grid.
  EXPECT_NEAR(grid.StartAt(start + 0.020), start + 1.0 / 60, 1e-9);
  // Far behind, the grid moves to now rather than run frames back to back.
  EXPECT_DOUBLE_EQ(grid.StartAt(start + 2), start + 2);
  grid.Restart();
  EXPECT_DOUBLE_EQ(grid.StartAt(50), 50);
}

TEST(DesktopPacing, SleepsOnlyWhenTheDisplayDoesNotHoldSixty) {
  using Mode = app::DesktopPacing::Mode;
  EXPECT_EQ(app::DesktopPacing(false, true).Current(), Mode::Unpaced);
  EXPECT_EQ(app::DesktopPacing(true, false).Current(), Mode::Sleep);

  struct Case {
    double frameSeconds;
    Mode after;
  };
  for (const Case c : {Case{1.0 / 60, Mode::Display}, Case{1.0 / 59.94, Mode::Display}, Case{1.0 / 62, Mode::Display},
                       Case{1.0 / 50, Mode::Display}, Case{1.0 / 30, Mode::Display}, Case{1.0 / 75, Mode::Sleep},
                       Case{1.0 / 120, Mode::Sleep}, Case{1.0 / 144, Mode::Sleep}, Case{0.003, Mode::Sleep}}) {
    app::DesktopPacing pacing(true, true);
    int switches = 0;
    for (int i = 0; i < 200; ++i) switches += pacing.Measured(c.frameSeconds) ? 1 : 0;
    EXPECT_EQ(pacing.Current(), c.after) << c.frameSeconds;
    EXPECT_EQ(switches, c.after == Mode::Sleep ? 1 : 0) << c.frameSeconds;
  }
  // A slow first frame (loading) does not hide fast swaps after it.
  app::DesktopPacing pacing(true, true);
  pacing.Measured(0.4);
  for (int i = 0; i < 60; ++i) pacing.Measured(0.004);
  EXPECT_EQ(pacing.Current(), Mode::Sleep);
}

}  // namespace
