/*
 * Owns the simulated ad services of one runtime and keeps them on a common clock. Settings arrive
 * as text, are parsed into the shared AdContext and are read by the services from there. A frame
 * hook feeds real time into Advance, which moves the clock and then both services. The remaining
 * methods read back the call record and what is currently on screen.
 */
#include "packages/ads/AdServices.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Runtime.h"

namespace packages {

namespace {

bool ParseSeconds(std::string_view value, double& out, std::string& why) {
  std::string text(value);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The empty check is needed because strtod consumes nothing from "" and its end pointer still
  // equals the end of the text. Trailing characters fail, as in "2s", and !(v >= 0) turns away NaN
  // as well as negatives.
  if (text.empty() || end != text.c_str() + text.size() || !(v >= 0) || v > 3600) {
    why = "needs a number of seconds from 0 to 3600, not \"" + text + "\"";
    return false;
  }
  out = v;
  return true;
}

bool ParseBool(std::string_view value, bool& out, std::string& why) {
  if (value == "true" || value == "1") {
    out = true;
    return true;
  }
  if (value == "false" || value == "0") {
    out = false;
    return true;
  }
  why = "needs true or false, not \"" + std::string(value) + "\"";
  return false;
}

// Accepts the name or the number, so "skipped" and "1" both give ShowResult::Skipped.
bool ParseResult(std::string_view value, ShowResult& out, std::string& why) {
  for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
    if (value == ShowResultName(r) || value == std::to_string(static_cast<int>(r))) {
      out = r;
      return true;
    }
  why = "needs failed, skipped or finished (0, 1, 2), not \"" + std::string(value) + "\"";
  return false;
}

constexpr std::string_view kSimPrefix = "ads.sim.";

}  // namespace

// Both services keep a reference to context_, so it must stay declared before them in the class.
AdServices::AdServices() : display_(context_), video_(context_) {}

AdServices& AdServices::Of(engine::Runtime& runtime) {
  if (AdServices* existing = runtime.Service<AdServices>()) return *existing;
  auto made = std::make_shared<AdServices>();
  AdServices* services = made.get();
  // Settings are applied before the services are registered or handed out, so the first caller
  // already sees the configured delays.
  services->Configure(runtime.App(), runtime.GetLog());
  runtime.SetService(std::move(made));
  engine::Runtime* rt = &runtime;
  // Added only on the creating call, so time is not counted twice per frame. autoAdvance is read
  // each frame and can be switched during a run; the hook keeps plain pointers, so runtime and
  // services must outlive it.
  runtime.AddInputHook([rt, services] {
    if (services->Sim().autoAdvance) services->Advance(rt->GetTime().unscaledDeltaTime);
  });
  return *services;
}

void AdServices::Advance(double seconds) {
  if (seconds < 0) seconds = 0;
  // The clock moves first, so events are stamped with the end of the step: a 0.5 s banner load
  // finished by Advance(1) from time 0 is recorded at 1.
  context_.now += seconds;
  display_.Advance(seconds);
  video_.Advance(seconds);
}

// Keep this list in step with the name checks in Configure below.
std::vector<std::string> AdServices::SettingNames() {
  return {"bannerLoadSeconds", "interstitialLoadSeconds", "interstitialSeconds", "videoReadySeconds", "videoSeconds",
          "bannerFill",        "interstitialFill",        "videoFill",           "rewardedResult",    "autoAdvance"};
}

bool AdServices::Configure(std::string_view name, std::string_view value, std::string& why) {
  AdSimulation& s = context_.sim;
  if (name == "bannerLoadSeconds") return ParseSeconds(value, s.bannerLoadSeconds, why);
  if (name == "interstitialLoadSeconds") return ParseSeconds(value, s.interstitialLoadSeconds, why);
  if (name == "interstitialSeconds") return ParseSeconds(value, s.interstitialSeconds, why);
  if (name == "videoReadySeconds") return ParseSeconds(value, s.videoReadySeconds, why);
  if (name == "videoSeconds") return ParseSeconds(value, s.videoSeconds, why);
  if (name == "bannerFill") return ParseBool(value, s.bannerFill, why);
  if (name == "interstitialFill") return ParseBool(value, s.interstitialFill, why);
  if (name == "videoFill") return ParseBool(value, s.videoFill, why);
  if (name == "rewardedResult") return ParseResult(value, s.rewardedResult, why);
  if (name == "autoAdvance") return ParseBool(value, s.autoAdvance, why);
  why = "is not an ad simulation setting";
  return false;
}

void AdServices::Configure(const engine::AppInfo& app, engine::Log& log) {
  for (const auto& [key, value] : app.settings) {
    // Keys of other subsystems are passed over silently. "ads.sim.videoSeconds" goes on as
    // "videoSeconds".
    if (key.compare(0, kSimPrefix.size(), kSimPrefix) != 0) continue;
    std::string why;
    if (!Configure(std::string_view(key).substr(kSimPrefix.size()), value, why))
      log.Warning("configuration " + key + " " + why + "; the default stays");
  }
}

int AdServices::CountCalls(std::string_view text) const {
  int n = 0;
  for (const AdCall& c : context_.calls)
    if (c.Text() == text) ++n;
  return n;
}

// One pass with a cursor: for calls A, B, A, C and texts A, C, next becomes 1 at the first A and 2
// at C. A text listed twice needs two calls, and an empty list is true.
bool AdServices::CalledInOrder(const std::vector<std::string>& texts, std::string* missing) const {
  std::size_t next = 0;
  for (const AdCall& c : context_.calls)
    if (next < texts.size() && c.Text() == texts[next]) ++next;
  if (next == texts.size()) return true;
  if (missing) *missing = texts[next];
  return false;
}

std::vector<std::string> AdServices::VisibleBanners() const {
  std::vector<std::string> out;
  for (const auto& b : display_.Banners())
    if (b.Drawn()) out.push_back(std::string(AdPositionName(b.position)) + " " + b.size.Text());
  return out;
}

// The unit views point into strings held by the services, so use them before banners are created
// or destroyed.
void AdServices::Placeholders(std::vector<AdPlaceholder>& out) const {
  out.clear();
  for (const auto& b : display_.Banners())
    if (b.Drawn()) out.push_back({AdPlaceholder::Kind::Banner, b.position, b.size, b.unitId});
  if (display_.InterstitialShowing())
    out.push_back({AdPlaceholder::Kind::Interstitial, AdPosition::Top, {}, display_.ShowingUnit()});
  if (video_.Showing()) out.push_back({AdPlaceholder::Kind::Video, AdPosition::Top, {}, video_.ShowingPlacement()});
}

}  // namespace packages
