/*
 * Carries one frame of window input through the game to the screen and keeps the times for the
 * closing figures. Run writes the input into the vehicle, orbit and UI systems, updates the
 * runtime, then hands the renderer the rain strength and the overlay boxes. Finished is to be
 * asked between frames, Presented called after the swap and Finish once at the end. frames_ and
 * gameSeconds_ decide when the run stops and when the screenshot is due.
 */
#include "app/FrameStep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/audio/Listener.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/garage/OrbitInput.h"
#include "game/world/SkyController.h"
#include "game/world/rainSpeed.h"
#include "packages/ads/AdServices.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/VehicleSystem.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Taken while the program's statics are set up, before main: the start of the start-up figure.
const Clock::time_point kProcessStart = Clock::now();

// How hard it rains: the sky's rain objects that are on, the four-strength effect by its
// heaviest strength on.
float RainStrength(engine::Runtime& runtime) {
  float strength = 0;
  const auto* sky = runtime.FindComponent<game::SkyController>();
  if (!sky) return 0;
  for (const engine::SceneObject* rain : sky->Rain) {
    if (!rain || !rain->ActiveInHierarchy()) continue;
    // A rain object without rainSpeed counts as 0.6. With four steps, the second one on gives 2/4
    // = 0.5; with none on it stays at 0.15.
    float s = 0.6f;
    if (const auto* steps = rain->Get<game::rainSpeed>()) {
      s = 0.15f;
      for (std::size_t i = 0; i < steps->Rain.size(); ++i)
        if (steps->Rain[i] && steps->Rain[i]->ActiveInHierarchy())
          s = std::max(s, static_cast<float>(i + 1) / static_cast<float>(steps->Rain.size()));
    }
    // The strongest rain object sets the result; several at once do not add up.
    strength = std::max(strength, s);
  }
  return strength;
}

// A negative startupMs means no frame reached the screen, so that line is left out.
void PrintStats(const std::vector<double>& frames, const std::vector<double>& updates, double startupMs) {
  if (startupMs >= 0) std::printf("Start to first frame:      %.1f ms\n", startupMs);
  if (frames.empty()) return;
  // Takes a copy: sorting the caller's vector would lose the order the pace below depends on, with
  // the first frame at index 0.
  auto figures = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    // The value a share q of the way up the sorted list: of 30 values, p50 reads index 15 and p99
    // index 29, the largest.
    auto at = [&](double q) {
      return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    char line[160];
    std::snprintf(line, sizeof line, "mean %.2f ms, p50 %.2f, p95 %.2f, p99 %.2f, max %.2f",
                  sum / static_cast<double>(v.size()), at(0.5), at(0.95), at(0.99), v.back());
    return std::string(line);
  };
  std::printf("Frame time over %zu frames: %s\n", frames.size(), figures(frames).c_str());
  // The pace, from the second frame on (the first one uploads the scene's textures).
  if (frames.size() > 1) {
    // The times are in milliseconds: 120 frames that sum to 2000 ms give 60.00 over 2.00 s.
    double sum = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) sum += frames[i];
    std::printf("Frames a second:           %.2f over %.2f s\n", static_cast<double>(frames.size() - 1) * 1000.0 / sum,
                sum / 1000.0);
  }
  if (!updates.empty()) std::printf("Game update per frame:     %s\n", figures(updates).c_str());
}

// An image that cannot be encoded returns before the file is opened, so a file already at that
// path stays as it was.
bool WritePng(const engine::Texture& image, const std::string& path) {
  const std::vector<std::uint8_t> png = engine::EncodePng(image);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

// The advertising services' honest placeholders: a labelled box where a banner shows, a full
// card with a countdown for an interstitial or a video.
class AdOverlay {
public:
  void Fill(packages::AdServices& ads, const engine::UiSystem& ui, std::vector<backends::gles::OverlayBox>& out) {
    ads.Placeholders(placeholders_);
    const float w = static_cast<float>(ui.ScreenWidth()), h = static_cast<float>(ui.ScreenHeight());
    // A banner is as big as a phone's ad, in density-independent pixels whatever the screen's
    // size, in a corner of the safe area (clear of a notch), as the service places it.
    const engine::Rect safe = engine::SafeRect(ui);
    const float dp = ui.Density();
    bool fullShown = false;
    for (const auto& p : placeholders_) {
      using Kind = packages::AdPlaceholder::Kind;
      backends::gles::OverlayBox box;
      if (p.kind == Kind::Banner) {
        // A 320 x 50 banner at density 2 takes 640 x 100 pixels, cut to the safe area when that is
        // smaller.
        const float bw = p.size.fullWidth ? safe.width : std::min(safe.width, static_cast<float>(p.size.width) * dp);
        const float bh = std::min(safe.height, static_cast<float>(p.size.height) * dp);
        const float left = safe.x, right = safe.x + safe.width - bw;
        const float top = safe.y + safe.height - bh, bottom = safe.y;
        // y grows upwards, so the top edge has the larger y. The switch starts from the top left
        // corner and changes what the position needs.
        float x = left, y = top;
        switch (p.position) {
          case packages::AdPosition::Top: x = safe.x + (safe.width - bw) / 2; break;
          case packages::AdPosition::TopLeft: break;
          case packages::AdPosition::TopRight: x = right; break;
          case packages::AdPosition::BottomLeft: y = bottom; break;
          case packages::AdPosition::BottomRight: x = right, y = bottom; break;
        }
        box.rect = {x, y, bw, bh};
        box.fill = {0.93f, 0.93f, 0.88f, 0.92f};
        box.border = {0.25f, 0.25f, 0.25f, 1};
        box.label = "Ad banner " + p.size.Text();
        box.detail = std::string(p.unit);
      } else {
        const bool video = p.kind == Kind::Video;
        const std::string key = (video ? "video:" : "interstitial:") + std::string(p.unit);
        // A new kind or unit starts the countdown; the same one keeps its start time from frame to
        // frame.
        if (key != fullKey_) {
          fullKey_ = key;
          fullStart_ = ads.Now();
        }
        fullShown = true;
        const double length = video ? ads.Sim().videoSeconds : ads.Sim().interstitialSeconds;
        // Rounded up, so 3.8 s left reads 4, and held at 0 when the ad stays past its length.
        const int left = std::max(0, static_cast<int>(std::ceil(length - (ads.Now() - fullStart_))));
        box.rect = {0, 0, w, h};
        box.fill = {0.08f, 0.09f, 0.12f, 0.96f};
        box.border = {1, 1, 1, 1};
        box.label = video ? "Video advertisement" : "Advertisement";
        box.detail = std::string(p.unit) + " - ends in " + std::to_string(left) + " s";
      }
      out.push_back(std::move(box));
    }
    // Forgotten once no full card shows, so the same unit gets a full countdown the next time.
    if (!fullShown) fullKey_.clear();
  }

private:
  std::vector<packages::AdPlaceholder> placeholders_;
  std::string fullKey_;
  double fullStart_ = 0;
};

// While nothing the player does is being kept (the store could not be used), a small strip
// near the top of the screen says so, below the banners' band and the menus' top bar (the
// canvases' 1280 x 670 under a band of 50 dp).
void AddSavingNotice(const engine::Prefs& prefs, const engine::UiSystem& ui,
                     std::vector<backends::gles::OverlayBox>& out) {
  if (prefs.NotSaving().empty()) return;
  const float w = static_cast<float>(ui.ScreenWidth()), h = static_cast<float>(ui.ScreenHeight());
  const float band = 50 * ui.Density();
  // The tighter of width and height sets the scale, never below 0.3. At 1280 x 720 and density 1
  // the band is 50 and unit is 1, so the strip is 420 x 52 at x 430, y 528.
  const float unit = std::max(0.3f, std::min(w / 1280.0f, (h - band) / 670.0f));
  backends::gles::OverlayBox box;
  const float bw = std::min(w, 420 * unit), bh = std::min(h, 52 * unit);
  box.rect = {(w - bw) / 2, h - band - bh - 90 * unit, bw, bh};
  box.fill = {0.45f, 0.08f, 0.06f, 0.88f};
  box.border = {1, 0.93f, 0.85f, 1};
  box.label = "Progress is not being saved";
  box.detail = "changes last only until the game closes";
  out.push_back(std::move(box));
}

FrameStep::FrameStep(engine::Runtime& runtime, backends::gles::Renderer& renderer, const WindowRunOptions& options,
                     const HeadlessOptions& loop)
    : runtime_(runtime),
      renderer_(&renderer),
      options_(options),
      loop_(loop),
      adOverlay_(std::make_unique<AdOverlay>()),
      start_(Clock::now()) {
  frameTimes_.reserve(4096);
  updateTimes_.reserve(4096);
}

// Defined here because unique_ptr needs the complete AdOverlay to delete it, and the header just
// declares the name.
FrameStep::~FrameStep() = default;

bool FrameStep::Finished() const {
  if (shotTaken_ || runtime_.QuitRequested()) return true;
  if (loop_.frames && frames_ >= *loop_.frames) return true;
  // The tolerance absorbs rounding from adding up frame times; without it, a sum a hair under the
  // limit would cost one more frame.
  return loop_.seconds && gameSeconds_ >= *loop_.seconds - 1e-9;
}

void FrameStep::Run(const backends::InputFrame& input, int width, int height, double seconds) {
  engine::UiSystem& ui = engine::UiSystem::Of(runtime_);
  auto& vehicles = packages::VehicleSystem::Of(runtime_);
  auto& orbit = game::OrbitInput::Of(runtime_);
  if (width != ui.ScreenWidth() || height != ui.ScreenHeight()) ui.SetScreenSize(width, height);

  vehicles.keyboard = {input.keys.up, input.keys.down, input.keys.left, input.keys.right, input.keys.space};
  // With a screenshot asked for, the game steps by a fixed time, so the picture does not depend on
  // the machine's speed; the frame figures still use the measured time.
  const double real = options_.screenshot ? kHeadlessFrameTime : seconds;
  // The first call has no earlier frame to measure from; the second call's time spans the first
  // frame and becomes the first entry.
  if (options_.frameStats && frames_ > 0) frameTimes_.push_back(seconds * 1000.0);  // start to start
  if (input.deviceTilt) {
    // Kept in tilt_ as well, so if the sensor stops reporting, the keys' ramp starts from the last
    // angle instead of jumping.
    tilt_ = std::clamp(*input.deviceTilt, -1.0f, 1.0f);
    vehicles.tilt = tilt_;
  } else {
    const float tiltTarget = input.keys.tiltLeft == input.keys.tiltRight ? 0.0f : input.keys.tiltRight ? 1.0f : -1.0f;
    if (tiltTarget != 0 || tilt_ != 0) {
      // Moves by 3 a second: at 1/60 s a step is 0.05, so full tilt from level takes 20 frames.
      // min and max stop at the target, so the ramp ends at exactly 0 and vehicles.tilt is then
      // left alone.
      const float step = static_cast<float>(real) * 3.0f;
      tilt_ = tilt_ < tiltTarget ? std::min(tiltTarget, tilt_ + step) : std::max(tiltTarget, tilt_ - step);
      vehicles.tilt = tilt_;
    }
  }
  // Rebuilt each frame, so a finger that has lifted leaves nothing behind.
  orbit.touches.clear();
  for (const auto& t : input.touches) orbit.touches.push_back({t.position, t.deltaPosition});
  orbit.mouseX = input.mouseX;
  orbit.mouseY = input.mouseY;
  for (int i = 0; i < input.cameraPresses; ++i)
    if (auto* camera = runtime_.FindComponent<packages::FollowCamera>()) camera->ChangeCamera();

  const auto updateStart = Clock::now();
  runtime_.Frame(static_cast<float>(real));
  lastUpdateMs_ = Ms(Clock::now() - updateStart);
  // Steady frames only: the first one starts every behaviour of the scene just built.
  if (frames_ > 0) updateTimes_.push_back(lastUpdateMs_);
  ++frames_;
  gameSeconds_ += real;

  extras_.rain = RainStrength(runtime_);
  extras_.realTime = std::chrono::duration<double>(Clock::now() - start_).count();
  // Both calls below append, so the last frame's boxes have to go first.
  extras_.overlays.clear();
  adOverlay_->Fill(packages::AdServices::Of(runtime_), ui, extras_.overlays);
  AddSavingNotice(runtime_.GetPrefs(), ui, extras_.overlays);
  renderer_->Render(runtime_, extras_, width, height);

  // Checked after Render, because ReadPixels needs this frame's drawing. With after at 2 and 1/60
  // s frames, the 120th frame is taken.
  if (options_.screenshot && gameSeconds_ >= options_.after - 1e-9) {
    // Set before the write is tried, so a failure also ends the run through Finished instead of
    // retrying each frame; Finish then returns 1.
    shotTaken_ = true;
    engine::Texture shot;
    if (!renderer_->ReadPixels(width, height, shot) || !WritePng(shot, *options_.screenshot)) {
      std::fprintf(stderr, "busline: cannot write the screenshot %s\n", options_.screenshot->c_str());
      exitCode_ = 1;
    } else {
      std::printf("Wrote %s (%dx%d) after %lld frames of scene \"%s\".\n", options_.screenshot->c_str(), width, height,
                  frames_, runtime_.GetScenes().ActiveName().c_str());
    }
  }
}

void FrameStep::Presented() {
  // Negative means not yet recorded, so later calls leave the first figure alone.
  if (startupMs_ < 0) startupMs_ = Ms(Clock::now() - kProcessStart);
}

int FrameStep::Finish() {
  runtime_.GetPrefs().Save();
  if (options_.frameStats) PrintStats(frameTimes_, updateTimes_, startupMs_);
  return exitCode_;
}

}  // namespace app
