#include "app/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/Options.h"
#include "app/ScenarioActions.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/openal/OpenAlDevice.h"
#include "backends/sdl/SdlWindow.h"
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
#include "packages/share/ShareBridge.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/VehicleSystem.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// How hard it rains: the sky's rain objects that are on, the four-strength effect by its
// heaviest strength on.
float RainStrength(engine::Runtime& runtime) {
  float strength = 0;
  const auto* sky = runtime.FindComponent<game::SkyController>();
  if (!sky) return 0;
  for (const engine::SceneObject* rain : sky->Rain) {
    if (!rain || !rain->ActiveInHierarchy()) continue;
    float s = 0.6f;
    if (const auto* steps = rain->Get<game::rainSpeed>()) {
      s = 0.15f;
      for (std::size_t i = 0; i < steps->Rain.size(); ++i)
        if (steps->Rain[i] && steps->Rain[i]->ActiveInHierarchy())
          s = std::max(s, static_cast<float>(i + 1) / static_cast<float>(steps->Rain.size()));
    }
    strength = std::max(strength, s);
  }
  return strength;
}

// The advertising services' honest placeholders: a labelled box where a banner shows, a full
// card with a countdown for an interstitial or a video.
class AdOverlay {
public:
  void Fill(packages::AdServices& ads, int width, int height, std::vector<backends::gles::OverlayBox>& out) {
    ads.Placeholders(placeholders_);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A banner at its nominal size on a 720-pixel-tall window (a desktop, not a phone held sideways),
    // so the placeholder covers the strip the game leaves for it and no more.
    const float unit = std::max(0.5f, h / 720.0f);
    bool fullShown = false;
    for (const auto& p : placeholders_) {
      using Kind = packages::AdPlaceholder::Kind;
      backends::gles::OverlayBox box;
      if (p.kind == Kind::Banner) {
        const float bw = p.size.fullWidth ? w : std::min(w, static_cast<float>(p.size.width) * unit);
        const float bh = std::min(h, static_cast<float>(p.size.height) * unit);
        float x = 0, y = h - bh;
        switch (p.position) {
          case packages::AdPosition::Top: x = (w - bw) / 2; break;
          case packages::AdPosition::TopLeft: break;
          case packages::AdPosition::TopRight: x = w - bw; break;
          case packages::AdPosition::BottomLeft: y = 0; break;
          case packages::AdPosition::BottomRight: x = w - bw, y = 0; break;
        }
        box.rect = {x, y, bw, bh};
        box.fill = {0.93f, 0.93f, 0.88f, 0.92f};
        box.border = {0.25f, 0.25f, 0.25f, 1};
        box.label = "Ad banner " + p.size.Text();
        box.detail = std::string(p.unit);
      } else {
        const bool video = p.kind == Kind::Video;
        const std::string key = (video ? "video:" : "interstitial:") + std::string(p.unit);
        if (key != fullKey_) {
          fullKey_ = key;
          fullStart_ = ads.Now();
        }
        fullShown = true;
        const double length = video ? ads.Sim().videoSeconds : ads.Sim().interstitialSeconds;
        const int left = std::max(0, static_cast<int>(std::ceil(length - (ads.Now() - fullStart_))));
        box.rect = {0, 0, w, h};
        box.fill = {0.08f, 0.09f, 0.12f, 0.96f};
        box.border = {1, 1, 1, 1};
        box.label = video ? "Video advertisement" : "Advertisement";
        box.detail = std::string(p.unit) + " - ends in " + std::to_string(left) + " s";
      }
      out.push_back(std::move(box));
    }
    if (!fullShown) fullKey_.clear();
  }

private:
  std::vector<packages::AdPlaceholder> placeholders_;
  std::string fullKey_;
  double fullStart_ = 0;
};

// While nothing the player does is being kept (the store could not be used), a small strip
// near the top of the screen says so, below the menus' top bar and the banners.
void AddSavingNotice(const engine::Prefs& prefs, int width, int height, std::vector<backends::gles::OverlayBox>& out) {
  if (prefs.NotSaving().empty()) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::max(0.5f, h / 720.0f);
  backends::gles::OverlayBox box;
  const float bw = std::min(w, 420 * unit), bh = std::min(h, 52 * unit);
  box.rect = {(w - bw) / 2, h - bh - 140 * unit, bw, bh};
  box.fill = {0.45f, 0.08f, 0.06f, 0.88f};
  box.border = {1, 0.93f, 0.85f, 1};
  box.label = "Progress is not being saved";
  box.detail = "changes last only until the game closes";
  out.push_back(std::move(box));
}

void PrintStats(const std::vector<double>& frames, const std::vector<double>& updates) {
  if (frames.empty()) return;
  auto figures = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    auto at = [&](double q) {
      return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    char line[160];
    std::snprintf(line, sizeof line, "mean %.2f ms, p50 %.2f, p95 %.2f, p99 %.2f, max %.2f",
                  sum / static_cast<double>(v.size()), at(0.5), at(0.95), at(0.99), v.back());
    return std::string(line);
  };
  std::printf("Frame time over %zu frames: %s\n", frames.size(), figures(frames).c_str());
  std::printf("Game update per frame:     %s\n", figures(updates).c_str());
}

bool WritePng(const engine::Texture& image, const std::string& path) {
  const std::vector<std::uint8_t> png = engine::EncodePng(image);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool SetWindowOption(WindowRunOptions& options, std::string_view option, std::optional<std::string_view> value,
                     std::string& why) {
  const std::string name(option);
  if (!value) {
    why = name + " needs a value";
    return false;
  }
  const std::string v(*value);
  if (option == "--screenshot") {
    options.screenshot = v;
    return true;
  }
  if (option == "--load") {
    options.load = v;
    return true;
  }
  if (option == "--quality") {
    if (!backends::gles::QualityFromName(v)) {
      why = "--quality must be low, medium or high, not \"" + v + "\"";
      return false;
    }
    options.quality = v;
    return true;
  }
  if (option == "--width" || option == "--height") {
    long long n = 0;
    if (!ParseWholeOption(option, v, 64, 8192, n, why)) return false;
    (option == "--width" ? options.width : options.height) = static_cast<int>(n);
    return true;
  }
  double n = 0;
  if (option == "--scale") {
    if (!ParseNumberOption(option, v, 0.5, 1, n, why)) return false;
    options.scale = static_cast<float>(n);
    return true;
  }
  if (option == "--after") {
    if (!ParseNumberOption(option, v, 0, 3600, n, why)) return false;
    options.after = n;
    return true;
  }
  why = "unknown window option " + name;
  return false;
}

namespace {

struct OpenWindow {
  std::unique_ptr<backends::sdl::SdlWindow> window;
  std::unique_ptr<backends::gles::Renderer> renderer;
  std::string quality;
};

// The window and its renderer, or none with a message printed and the exit code set.
OpenWindow Open(const WindowRunOptions& options, int& code) {
  OpenWindow w;
  auto quality = backends::gles::QualityFromName(options.quality.empty() ? "medium" : options.quality);
  if (!quality) {
    std::fprintf(stderr, "busline: --quality must be low, medium or high, not \"%s\"\n", options.quality.c_str());
    code = 2;
    return w;
  }
  backends::sdl::WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = options.vsync && !options.screenshot;
  std::string why;
  w.window = backends::sdl::SdlWindow::Open(wo, why);
  if (!w.window) {
    std::fprintf(stderr,
                 "busline: cannot open the game window: %s.\n"
                 "  Without a display, run the game headless: busline --headless (see busline --help).\n",
                 why.c_str());
    code = 1;
    return w;
  }
  if (options.quality.empty()) {
    const std::string gl = w.window->Renderer();
    quality = backends::gles::DefaultQuality(gl);
    if (*quality == backends::gles::Quality::Low)  // chosen only for a software rasteriser
      std::printf("busline: software rendering (%s): low quality, no shadows; --quality medium for them\n", gl.c_str());
  }
  w.renderer = std::make_unique<backends::gles::Renderer>();
  backends::gles::RenderOptions ro;
  ro.quality = *quality;
  ro.scale = options.scale > 0 ? std::clamp(options.scale, 0.5f, 1.0f) : 0.0f;  // 0: the quality's own
  if (!w.renderer->Init(ro, why)) {
    std::fprintf(stderr, "busline: the renderer cannot start: %s\n", why.c_str());
    w.window.reset();
    code = 1;
    return w;
  }
  w.quality = std::string(backends::gles::QualityName(*quality));
  return w;
}

int Loop(engine::Runtime& runtime, OpenWindow& parts, const WindowRunOptions& options, const HeadlessOptions& loop);

}  // namespace

int RunWindow(const GameOptions& game, const WindowRunOptions& options, const HeadlessOptions& loop) {
  int code = 0;
  OpenWindow parts = Open(options, code);  // before the store is opened: no display, nothing touched
  if (!parts.window) return code;
  auto runtime = MakeGameRuntime(game);
  auto& scenes = runtime->GetScenes();
  std::string why;
  if (options.load && options.load->size() > 5 && options.load->ends_with(".json")) {
    if (!LoadSceneFile(*runtime, *options.load, why)) {
      std::fprintf(stderr, "busline: cannot load %s:\n%s\n", options.load->c_str(), why.c_str());
      return 1;
    }
  } else {
    const std::string first = options.load.value_or(scenes.BuildList().front());
    scenes.LoadNow(first);
    if (scenes.ActiveName() != first) {
      std::fprintf(stderr, "busline: there is no scene \"%s\"\n", first.c_str());
      return 1;
    }
  }
  return Loop(*runtime, parts, options, loop);
}

int ShowWindow(engine::Runtime& runtime, const WindowRunOptions& options, const HeadlessOptions& loop) {
  int code = 0;
  OpenWindow parts = Open(options, code);
  if (!parts.window) return code;
  return Loop(runtime, parts, options, loop);
}

namespace {

int Loop(engine::Runtime& runtime, OpenWindow& parts, const WindowRunOptions& options, const HeadlessOptions& loop) {
  backends::sdl::SdlWindow* window = parts.window.get();
  backends::gles::Renderer& renderer = *parts.renderer;
  runtime.GetLog().Write(engine::LogLevel::Info, "window: " + window->Renderer() + ", quality " + parts.quality);
  packages::ShareBridge::Of(runtime).SetClipboard(std::make_unique<backends::sdl::SdlClipboard>());
  // Sound through the desktop's device; without one the run keeps its silent device.
  engine::Listener::Of(runtime).SetDevice(backends::MakeOpenAlDevice(runtime.GetLog()));
  auto& scenes = runtime.GetScenes();

  engine::UiSystem& ui = engine::UiSystem::Of(runtime);
  auto& vehicles = packages::VehicleSystem::Of(runtime);
  auto& orbit = game::OrbitInput::Of(runtime);
  AdOverlay adOverlay;
  backends::sdl::InputFrame input;
  backends::gles::FrameExtras extras;
  std::vector<double> frameTimes, updateTimes;
  frameTimes.reserve(4096);
  updateTimes.reserve(4096);
  float tilt = 0;
  long long frames = 0;
  double gameSeconds = 0;
  const auto start = Clock::now();
  auto last = start;
  int exitCode = 0;
  bool paused = false;

  while (!runtime.QuitRequested()) {
    if (loop.frames && frames >= *loop.frames) break;
    if (loop.seconds && gameSeconds >= *loop.seconds - 1e-9) break;
    window->Poll(ui, input);
    if (input.quit) break;
    if (input.fullscreenToggled) window->ToggleFullscreen();
    // Unfocused, the frame loop stops (the game's own pause and time scale stay as they are).
    if (!input.focused && !options.screenshot) {
      if (!paused) runtime.GetLog().Write(engine::LogLevel::Info, "window: paused while in the background");
      paused = true;
      window->WaitForEvent(100);
      last = Clock::now();
      continue;
    }
    paused = false;
    const int width = window->DrawableWidth(), height = window->DrawableHeight();
    if (width <= 0 || height <= 0) {
      window->WaitForEvent(50);
      continue;
    }
    if (width != ui.ScreenWidth() || height != ui.ScreenHeight()) ui.SetScreenSize(width, height);

    vehicles.keyboard = {input.keys.up, input.keys.down, input.keys.left, input.keys.right, input.keys.space};
    const float tiltTarget = input.keys.tiltLeft == input.keys.tiltRight ? 0.0f : input.keys.tiltRight ? 1.0f : -1.0f;
    const auto now = Clock::now();
    const double measured = std::chrono::duration<double>(now - last).count();
    const double real = options.screenshot ? kHeadlessFrameTime : measured;
    last = now;
    if (options.frameStats && frames > 0) frameTimes.push_back(measured * 1000.0);  // start to start
    if (tiltTarget != 0 || tilt != 0) {
      const float step = static_cast<float>(real) * 3.0f;
      tilt = tilt < tiltTarget ? std::min(tiltTarget, tilt + step) : std::max(tiltTarget, tilt - step);
      vehicles.tilt = tilt;
    }
    orbit.touches.clear();
    for (const auto& t : input.touches) orbit.touches.push_back({t.position, t.deltaPosition});
    orbit.mouseX = input.mouseX;
    orbit.mouseY = input.mouseY;
    for (int i = 0; i < input.cameraPresses; ++i)
      if (auto* camera = runtime.FindComponent<packages::FollowCamera>()) camera->ChangeCamera();

    const auto updateStart = Clock::now();
    runtime.Frame(static_cast<float>(real));
    updateTimes.push_back(Ms(Clock::now() - updateStart));
    ++frames;
    gameSeconds += real;

    extras.rain = RainStrength(runtime);
    extras.realTime = std::chrono::duration<double>(Clock::now() - start).count();
    extras.overlays.clear();
    adOverlay.Fill(packages::AdServices::Of(runtime), width, height, extras.overlays);
    AddSavingNotice(runtime.GetPrefs(), width, height, extras.overlays);
    renderer.Render(runtime, extras, width, height);

    if (options.screenshot && gameSeconds >= options.after - 1e-9) {
      engine::Texture shot;
      if (!renderer.ReadPixels(width, height, shot) || !WritePng(shot, *options.screenshot)) {
        std::fprintf(stderr, "busline: cannot write the screenshot %s\n", options.screenshot->c_str());
        exitCode = 1;
      } else {
        std::printf("Wrote %s (%dx%d) after %lld frames of scene \"%s\".\n", options.screenshot->c_str(), width, height,
                    frames, scenes.ActiveName().c_str());
      }
      break;
    }
    window->Swap();
  }
  runtime.GetPrefs().Save();
  // The desktop clipboard goes with the window.
  packages::ShareBridge::Of(runtime).SetClipboard(std::make_unique<packages::RecordingClipboard>());
  if (options.frameStats) PrintStats(frameTimes, updateTimes);
  return exitCode;
}

}  // namespace

}  // namespace app
