#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "packages/ads/AdTypes.h"
#include "packages/ads/DisplayAds.h"
#include "packages/ads/VideoAds.h"

namespace engine {
class Runtime;
class Log;
struct AppInfo;
}  // namespace engine

namespace packages {

// The run's two advertising services, their simulation settings and the record of every call.
// One per Runtime; tests and scenarios reach it with AdServices::Of(runtime).
class AdServices {
public:
  AdServices();
  AdServices(const AdServices&) = delete;
  AdServices& operator=(const AdServices&) = delete;

  // The run's services, made on first use: settings "ads.sim.<name>" of the configuration
  // applied, and advancing with each frame's real time unless autoAdvance is off.
  static AdServices& Of(engine::Runtime& runtime);

  DisplayAds& Display() { return display_; }
  VideoAds& Video() { return video_; }
  AdSimulation& Sim() { return context_.sim; }
  double Now() const { return context_.now; }

  // Moves the services' clock on: loads finish, videos end, readiness returns.
  void Advance(double seconds);

  // One simulation setting by name, as configuration and scenario presets give it
  // ("videoSeconds" "0.5", "rewardedResult" "skipped", "videoFill" "false"). False, with the
  // reason, when the name is unknown or the value does not fit; the setting is then unchanged.
  bool Configure(std::string_view name, std::string_view value, std::string& why);
  // Applies every "ads.sim.<name>" setting, logging each one that does not fit.
  void Configure(const engine::AppInfo& app, engine::Log& log);
  static std::vector<std::string> SettingNames();

  // The call record, oldest first.
  const std::vector<AdCall>& Calls() const { return context_.calls; }
  int CountCalls(std::string_view text) const;  // calls whose Text() is exactly this
  // True when these texts appear in this order among the calls (others may come between);
  // otherwise `missing` names the first that was not found in order.
  bool CalledInOrder(const std::vector<std::string>& texts, std::string* missing = nullptr) const;
  void ClearCalls() { context_.calls.clear(); }

  // What is on screen: visible loaded banners ("TopLeft 320x50"), in creation order.
  std::vector<std::string> VisibleBanners() const;
  // The same for a renderer, plus a shown interstitial or video; fills `out` (cleared first).
  void Placeholders(std::vector<AdPlaceholder>& out) const;

private:
  AdContext context_;
  DisplayAds display_;
  VideoAds video_;
};

}  // namespace packages
