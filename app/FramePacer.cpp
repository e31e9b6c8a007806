#include "app/FramePacer.h"

namespace app {

bool FrameGrid::TakeTick(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    return true;
  }
  if (now < last_ + period_ - slack_) return false;
  last_ += period_;
  if (now - last_ > period_) last_ = now;
  return true;
}

double FrameGrid::StartAt(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    return now;
  }
  last_ += period_;
  if (now - last_ > period_) last_ = now;
  return last_;
}

DesktopPacing::DesktopPacing(bool vsyncAsked, bool vsyncTaken)
    : mode_(!vsyncAsked  ? Mode::Unpaced
            : vsyncTaken ? Mode::Display
                         : Mode::Sleep) {}

bool DesktopPacing::Measured(double seconds) {
  if (mode_ != Mode::Display) return false;
  if (++seen_ <= kSkipped) return false;
  sum_ += seconds;
  if (++counted_ < kWindow) return false;
  const double mean = sum_ / counted_;
  counted_ = 0;
  sum_ = 0;
  // A 60 Hz display gives about 16.7 ms; vsync that does nothing, or a display of 75 Hz and more,
  // gives 13.3 ms or less. Slow frames (a software rasteriser) keep the display's pace.
  if (mean >= 0.9 * kGameFramePeriod) return false;
  mode_ = Mode::Sleep;
  return true;
}

}  // namespace app
