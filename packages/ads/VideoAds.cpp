/*
 * Simulates a video ad service on the time passed to Advance: a ready delay runs down, a shown
 * video plays for its configured length, and End then reports the result and starts the next
 * delay. A refused show that carries a handler is parked and answered as Failed by a later
 * Advance. Calls and results are recorded in the shared context.
 */
#include "packages/ads/VideoAds.h"

#include <utility>

namespace packages {

namespace {
constexpr std::string_view kVideoService = "video";
}

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  context_.Record(kVideoService, "Initialize",
                  (gameId.empty() ? std::string("(no id)") : gameId) + (testMode ? " test=on" : " test=off"));
  if (initialized_) return;  // the service keeps its first set-up
  initialized_ = true;
  gameId_ = gameId;
  readyLeft_ = context_.sim.videoReadySeconds;
}

bool VideoAds::IsReady(std::string_view placement) {
  const bool ready = Ready();
  context_.Record(kVideoService, "IsReady", std::string(placement) + (ready ? " true" : " false"));
  return ready;
}

void VideoAds::Show() {
  context_.Record(kVideoService, "Show", std::string(kDefaultPlacement));
  if (!Ready()) return;
  showing_ = true;
  showLeft_ = context_.sim.videoSeconds;
  placement_ = std::string(kDefaultPlacement);
  handler_ = nullptr;
}

void VideoAds::Show(const std::string& placement, ResultHandler onResult) {
  context_.Record(kVideoService, "Show", placement);
  if (!Ready()) {
    // The service answers a show it cannot serve with a failure, as it answers a video.
    failPending_ = true;
    failHandler_ = std::move(onResult);
    failPlacement_ = placement;
    return;
  }
  showing_ = true;
  showLeft_ = context_.sim.videoSeconds;
  placement_ = placement;
  handler_ = std::move(onResult);
}

void VideoAds::SetReady(bool ready) { readyLeft_ = ready ? 0 : context_.sim.videoReadySeconds; }

void VideoAds::FinishNow() {
  if (showing_) End(context_.sim.rewardedResult);
}

void VideoAds::End(ShowResult result) {
  showing_ = false;
  readyLeft_ = context_.sim.videoReadySeconds;
  context_.Record(kVideoService, "Result", placement_ + " " + std::string(ShowResultName(result)));
  // Emptied before the call, so a handler set by a Show from inside this one is not wiped
  // afterwards.
  ResultHandler handler = std::exchange(handler_, nullptr);
  if (handler) handler(result);  // may show the next video at once
}

void VideoAds::Advance(double seconds) {
  if (failPending_) {
    // Cleared first, so a Show refused inside the handler queues a new failure for the next
    // advance.
    failPending_ = false;
    context_.Record(kVideoService, "Result", failPlacement_ + " failed");
    ResultHandler handler = std::exchange(failHandler_, nullptr);
    if (handler) handler(ShowResult::Failed);
  }
  if (showing_) {
    showLeft_ -= seconds;
    if (showLeft_ <= 0) End(context_.sim.rewardedResult);
    // Time left over is dropped: with 1 second to play and a step of 3, the ready delay still
    // starts in full.
    return;
  }
  if (initialized_ && readyLeft_ > 0) readyLeft_ -= seconds;
}

}  // namespace packages
