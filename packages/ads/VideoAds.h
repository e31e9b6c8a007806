#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "packages/ads/AdTypes.h"

namespace packages {

// The second advertising service: full-screen videos and rewarded videos with a result.
// Simulated: ready a while after initialising and after each video, a shown video reports its
// result after the configured playing time; results are delivered on a later advance, never
// from inside Show.
class VideoAds {
public:
  using ResultHandler = std::function<void(ShowResult)>;
  static constexpr std::string_view kDefaultPlacement = "video";

  explicit VideoAds(AdContext& context) : context_(context) {}
  VideoAds(const VideoAds&) = delete;
  VideoAds& operator=(const VideoAds&) = delete;

  void Initialize(const std::string& gameId, bool testMode);
  bool Initialized() const { return initialized_; }
  const std::string& GameId() const { return gameId_; }

  bool IsReady(std::string_view placement = kDefaultPlacement);
  // Shows the default placement; its result goes to no one.
  void Show();
  void Show(const std::string& placement, ResultHandler onResult);

  bool Showing() const { return showing_; }
  const std::string& ShowingPlacement() const { return placement_; }
  // Tests and scenarios: readiness now (true) or until the next ready delay (false).
  void SetReady(bool ready);
  // The video on screen ends now with the configured result.
  void FinishNow();

  void Advance(double seconds);

private:
  bool Ready() const { return initialized_ && !showing_ && context_.sim.videoFill && readyLeft_ <= 0; }
  void End(ShowResult result);

  AdContext& context_;
  bool initialized_ = false;
  std::string gameId_;
  double readyLeft_ = 0;
  bool showing_ = false;
  double showLeft_ = 0;
  std::string placement_;
  ResultHandler handler_;
  bool failPending_ = false;  // a show while not ready: Failed on the next advance
  ResultHandler failHandler_;
  std::string failPlacement_;
};

}  // namespace packages
