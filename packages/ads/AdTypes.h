#pragma once
#include <string>
#include <string_view>
#include <vector>

// Shapes shared by the two simulated advertising services.
namespace packages {

// Where a banner sits on the screen.
enum class AdPosition { Top, TopLeft, TopRight, BottomLeft, BottomRight };
std::string_view AdPositionName(AdPosition position);

// A banner's size in screen units; a full-width banner spans the screen at the standard height.
struct AdSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;

  static AdSize Banner() { return {320, 50, false}; }
  static AdSize SmartBanner() { return {0, 50, true}; }
  static AdSize Custom(int w, int h) { return {w, h, false}; }
  std::string Text() const;  // "320x50", "280x250" or "full-width"
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// A default ad request: nothing targeted, nothing personal.
struct AdRequest {};

// The second service's result codes for a shown video.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view ShowResultName(ShowResult result);

// One call made of a service, or one answer it gave ("video.Result rewardedVideo finished").
struct AdCall {
  std::string service;  // "display" (banners and interstitials) or "video"
  std::string name;     // "ShowBanner", "LoadInterstitial", "Show", ...
  std::string detail;   // place and size, unit, placement or result
  double time = 0;      // service seconds since the services were made

  std::string Text() const { return detail.empty() ? service + "." + name : service + "." + name + " " + detail; }
};

// How the simulated services behave. Set from configuration ("ads.sim.<name>"), scenario
// presets and tests.
struct AdSimulation {
  double bannerLoadSeconds = 0.5;        // a banner load completes after this long
  double interstitialLoadSeconds = 1.0;  // an interstitial load completes after this long
  double interstitialSeconds = 2.0;      // a shown interstitial closes after this long
  double videoReadySeconds = 2.0;        // the video service is ready this long after initialising or a video
  double videoSeconds = 3.0;             // a shown video reports its result after this long
  bool bannerFill = true;                // false: banner loads fail
  bool interstitialFill = true;          // false: interstitial loads fail
  bool videoFill = true;                 // false: the video service never becomes ready
  ShowResult rewardedResult = ShowResult::Finished;  // what a shown video reports
  bool autoAdvance = true;                           // advance with each frame's real time
};

// A visible ad that a renderer can draw as an honest placeholder.
struct AdPlaceholder {
  enum class Kind { Banner, Interstitial, Video };
  Kind kind = Kind::Banner;
  AdPosition position = AdPosition::Top;  // banners only
  AdSize size;                            // banners only
  std::string_view unit;                  // the unit or placement shown; valid until the next service call
};

}  // namespace packages

namespace packages {

// What both services share: the simulation settings, the service clock and the call record.
struct AdContext {
  AdSimulation sim;
  double now = 0;
  std::vector<AdCall> calls;

  void Record(std::string_view service, std::string_view name, std::string detail = {}) {
    calls.push_back({std::string(service), std::string(name), std::move(detail), now});
  }
};

}  // namespace packages
