#include "app/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>

#include "app/FramePacer.h"
#include "app/FrameStep.h"
#include "app/ScenarioActions.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/openal/OpenAlDevice.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/audio/Listener.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "packages/share/ShareBridge.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// Sleeps until `deadline` (steady-clock seconds): the system's sleep for all but the last
// couple of milliseconds, which it may overshoot, then yields until the time has come.
void SleepUntil(double deadline) {
  constexpr double kSpin = 0.002;
  const double left = deadline - Seconds(Clock::now());
  if (left <= 0) return;
  if (left > kSpin) std::this_thread::sleep_for(std::chrono::duration<double>(left - kSpin));
  while (Seconds(Clock::now()) < deadline) std::this_thread::yield();
}

struct OpenWindow {
  std::unique_ptr<backends::sdl::SdlWindow> window;
  std::unique_ptr<backends::gles::Renderer> renderer;
  std::string quality;
};

int NoWindow(const std::string& why) {
  std::fprintf(stderr,
               "busline: cannot open the game window: %s.\n"
               "  Without a display, run the game headless: busline --headless (see busline --help).\n",
               why.c_str());
  return 1;
}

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
    code = NoWindow(why);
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
  ro.cellMetres = backends::gles::CellMetres(w.window->Renderer());
  if (!w.renderer->Init(ro, why)) {
    std::fprintf(stderr, "busline: the renderer cannot start: %s\n", why.c_str());
    w.window.reset();
    code = 1;
    return w;
  }
  w.quality = std::string(backends::gles::QualityName(*quality));
  return w;
}

// `sound`: the desktop's sound device as already opened (null when there is none); opened here when not given.
using OpenedSound = std::optional<std::unique_ptr<engine::AudioDevice>>;
int Loop(engine::Runtime& runtime, OpenWindow& parts, const WindowRunOptions& options, const HeadlessOptions& loop,
         OpenedSound sound = std::nullopt);

}  // namespace

int RunWindow(const GameOptions& game, const WindowRunOptions& options, const HeadlessOptions& loop) {
  // Without a display nothing is read or stored. With one, the game and its first scene are
  // built while the window opens and its GL driver loads, each about a fifth of the start-up;
  // the run is handed over whole before its first frame. Pictures and sounds are decoded when
  // first drawn or played.
  std::string why;
  if (!backends::sdl::SdlWindow::FindDisplay(why)) return NoWindow(why);
  struct Built {
    std::unique_ptr<engine::Runtime> runtime;
    bool opened = false;
    std::string why;
    OpenedSound sound;
  };
  std::future<Built> building = std::async(std::launch::async, [&game, &options] {
    Built b;
    b.runtime = MakeGameRuntime(game);
    b.opened = OpenFirstScene(*b.runtime, options.load, b.why);
    if (b.opened) b.sound = backends::MakeOpenAlDevice(b.runtime->GetLog());
    return b;
  });
  int code = 0;
  OpenWindow parts = Open(options, code);
  Built built = building.get();
  if (!parts.window) return code;
  if (!built.opened) {
    std::fprintf(stderr, "busline: cannot open %s: %s\n", options.load.value_or("the first scene").c_str(),
                 built.why.c_str());
    return 1;
  }
  return Loop(*built.runtime, parts, options, loop, std::move(built.sound));
}

int ShowWindow(engine::Runtime& runtime, const WindowRunOptions& options, const HeadlessOptions& loop) {
  int code = 0;
  OpenWindow parts = Open(options, code);
  if (!parts.window) return code;
  return Loop(runtime, parts, options, loop);
}

namespace {

int Loop(engine::Runtime& runtime, OpenWindow& parts, const WindowRunOptions& options, const HeadlessOptions& loop,
         OpenedSound sound) {
  backends::sdl::SdlWindow* window = parts.window.get();
  runtime.GetLog().Write(engine::LogLevel::Info, "window: " + window->Renderer() + ", quality " + parts.quality);
  packages::ShareBridge::Of(runtime).SetClipboard(std::make_unique<backends::sdl::SdlClipboard>());
  // Sound through the desktop's device; without one the run keeps its silent device.
  if (!sound) sound = backends::MakeOpenAlDevice(runtime.GetLog());
  engine::Listener::Of(runtime).SetDevice(std::move(*sound));

  engine::UiSystem& ui = engine::UiSystem::Of(runtime);
  ui.SetDensity(options.density);
  FrameStep step(runtime, *parts.renderer, options, loop);
  // A screenshot's fixed frames run as fast as they can; --no-vsync runs unpaced for measurements.
  const bool paced = !options.screenshot;
  DesktopPacing pacing(options.vsync && paced, window->Vsync());
  if (paced && !options.vsync)
    std::printf(
        "busline: --no-vsync: frames are not paced, so the game's per-frame rules (fuel, for one) run as fast "
        "as the frames\n");
  else if (paced && pacing.Current() == DesktopPacing::Mode::Sleep)
    runtime.GetLog().Write(engine::LogLevel::Info,
                           "window: no vsync from the driver; the loop keeps 60 frames a second");
  FrameGrid grid;
  backends::sdl::InputFrame input;
  auto last = Clock::now();
  bool paused = false;

  while (!step.Finished()) {
    window->Poll(ui, input);
    if (input.quit) break;
    if (input.fullscreenToggled) window->ToggleFullscreen();
    // Unfocused, the frame loop stops (the game's own pause and time scale stay as they are).
    if (!input.focused && !options.screenshot) {
      if (!paused) runtime.GetLog().Write(engine::LogLevel::Info, "window: paused while in the background");
      paused = true;
      window->WaitForEvent(100);
      last = Clock::now();
      grid.Restart();
      continue;
    }
    paused = false;
    const int width = window->DrawableWidth(), height = window->DrawableHeight();
    if (width <= 0 || height <= 0) {
      window->WaitForEvent(50);
      continue;
    }
    if (pacing.Current() == DesktopPacing::Mode::Sleep) SleepUntil(grid.StartAt(Seconds(Clock::now())));
    const auto now = Clock::now();
    const double measured = std::chrono::duration<double>(now - last).count();
    last = now;
    step.Run(input, width, height, measured);
    if (step.ScreenshotTaken()) break;
    window->Swap();
    step.Presented();
    if (paced && step.Frames() > 1 && pacing.Measured(measured))
      runtime.GetLog().Write(engine::LogLevel::Info,
                             "window: frames come faster than 60 a second; the loop keeps 60 frames a second");
  }
  const int code = step.Finish();
  // The desktop clipboard goes with the window.
  packages::ShareBridge::Of(runtime).SetClipboard(std::make_unique<packages::RecordingClipboard>());
  return code;
}

}  // namespace

}  // namespace app
