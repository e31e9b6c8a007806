// busline_web: the game in a browser page. The page (app/web/index.html) has loaded the content
// package to /content; each of the browser's animation frames runs at most one game frame, so the
// game keeps 60 frames a second on a 120 Hz screen too.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/FramePacer.h"
#include "app/FrameStep.h"
#include "app/GameRuntime.h"
#include "app/TestProbe.h"
#include "app/Window.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/openal/OpenAlDevice.h"
#include "backends/web/PageAddress.h"
#include "backends/web/WebWindow.h"
#include "engine/audio/Listener.h"
#include "engine/core/Runtime.h"
#include "game/state/Shared.h"
#include "packages/share/ShareBridge.h"

namespace {

// clang-format off
// The page shows its own message (no WebGL 2, the game stopped) and learns when the first frame is drawn.
EM_JS(void, BuslinePageFailed, (const char* why), {
  if (Module.buslineFailed) Module.buslineFailed(UTF8ToString(why));
});
EM_JS(void, BuslinePageFirstFrame, (), {
  if (Module.buslineFirstFrame) Module.buslineFirstFrame();
});
// clang-format on

struct Game {
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<backends::web::WebWindow> window;
  std::unique_ptr<backends::gles::Renderer> renderer;
  backends::gles::RenderOptions renderOptions;
  std::unique_ptr<app::FrameStep> step;
  app::FrameGrid grid;
  backends::InputFrame input;
  double last = 0;
};

// A gap longer than this between frames is a page that was away, not a slow frame.
constexpr double kLongestFrame = 0.5;

Game* page = nullptr;  // the running game

double Now() { return emscripten_get_now() / 1000.0; }

void Tick() {
  Game& g = *page;
  if (g.step->Finished()) {
    g.step->Finish();
    emscripten_cancel_main_loop();
    BuslinePageFailed("You left the game. Reload the page to play again.");
    return;
  }
  const double now = Now();
  // The browser gives no frames to a hidden page; one that comes back finds the game where it
  // was, and the time away is not game time.
  if (g.window->Hidden() || g.window->ContextLost()) return;
  if (g.window->TakeContextRestored()) {
    // Every texture, buffer and shader went with the old context: a new renderer makes them again.
    std::string why;
    auto renderer = std::make_unique<backends::gles::Renderer>();
    if (!renderer->Init(g.renderOptions, why)) {
      std::fprintf(stderr, "busline: the renderer cannot start again: %s\n", why.c_str());
      emscripten_cancel_main_loop();
      BuslinePageFailed("The browser took the game's graphics away and could not give them back. Reload the page.");
      return;
    }
    g.step->SetRenderer(*renderer);
    g.renderer = std::move(renderer);
    g.runtime->GetLog().Write(engine::LogLevel::Info, "page: the WebGL context is back; the renderer started again");
  }
  if (g.last > 0 && now - g.last > kLongestFrame) {
    g.runtime->GetLog().Write(engine::LogLevel::Info, "page: no frames for " + std::to_string(now - g.last) +
                                                          " s; the game goes on from where it was");
    g.grid.Restart();
    g.last = now - app::kGameFramePeriod;
  }
  if (!g.grid.TakeTick(now)) return;  // a 120 Hz screen's extra tick
  g.window->Poll(g.input);
  const double seconds = g.last > 0 ? now - g.last : app::kGameFramePeriod;
  g.last = now;
  g.step->Run(g.input, g.window->DrawableWidth(), g.window->DrawableHeight(), seconds);
  if (g.step->Frames() == 1) BuslinePageFirstFrame();
}

// Window options from the page's address (?quality=low and the like), as the desktop's command line
// has them; a value that does not fit is brought into range or left out, never stops the game.
std::vector<std::string> ReadOptions(int argc, char** argv, app::WindowRunOptions& options) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  backends::web::AddressOptions address = backends::web::ReadAddressOptions(args);
  options.quality = address.quality;
  options.scale = address.scale;
  options.load = address.load;
  return std::move(address.notes);
}

}  // namespace

// For the page and its tests: the game's state as it runs.
extern "C" {
EMSCRIPTEN_KEEPALIVE int busline_frames() { return page ? static_cast<int>(page->step->Frames()) : 0; }
EMSCRIPTEN_KEEPALIVE double busline_update_ms() { return page ? page->step->UpdateMilliseconds() : 0; }
EMSCRIPTEN_KEEPALIVE const char* busline_scene() {
  static std::string name;
  name = page ? page->runtime->GetScenes().ActiveName() : "";
  return name.c_str();
}
}

int main(int argc, char** argv) {
  app::WindowRunOptions options;
  const std::vector<std::string> notes = ReadOptions(argc, argv, options);
  auto g = std::make_unique<Game>();
  app::GameOptions gameOptions;
  gameOptions.contentDir = "/content";
  g->runtime = app::MakeGameRuntime(gameOptions);
  engine::Runtime& runtime = *g->runtime;
  for (const std::string& note : notes) runtime.GetLog().Warning("page: " + note);

  std::string why;
  g->window = backends::web::WebWindow::Open(engine::UiSystem::Of(runtime), {}, why);
  if (!g->window) {
    std::fprintf(stderr, "busline: %s\n", why.c_str());
    BuslinePageFailed("This browser cannot show the game: it has no WebGL 2.");
    return 1;
  }
  const std::string gl = g->window->Renderer();
  backends::gles::RenderOptions ro;
  ro.quality = options.quality.empty() ? backends::gles::DefaultQuality(gl)
                                       : backends::gles::QualityFromName(options.quality).value();
  ro.scale = options.scale;
  ro.cellMetres = backends::gles::CellMetres(gl);
  if (backends::gles::DefaultQuality(gl) == backends::gles::Quality::Low) {
    // A software rasteriser (SwiftShader) pays for every pixel: one per CSS pixel, and a tablet's
    // scene no larger than a phone's, keep 60 frames. A scale the address asks for is kept.
    backends::web::PageOptions pageOptions;
    pageOptions.maxPixelRatio = 1;
    g->window->SetPageOptions(pageOptions);
    if (options.scale == 0) ro.maxScenePixels = backends::gles::kSoftwareScenePixels;
  }
  g->renderOptions = ro;
  g->renderer = std::make_unique<backends::gles::Renderer>();
  if (!g->renderer->Init(ro, why)) {
    std::fprintf(stderr, "busline: the renderer cannot start: %s\n", why.c_str());
    BuslinePageFailed("The game's renderer cannot start on this browser (see the console).");
    return 1;
  }
  runtime.GetLog().Write(engine::LogLevel::Info,
                         "page: " + gl + ", quality " + std::string(backends::gles::QualityName(ro.quality)));
  packages::ShareBridge::Of(runtime).SetClipboard(std::make_unique<backends::web::WebClipboard>());
  // Web Audio starts on the player's first tap; emscripten's OpenAL resumes it then.
  engine::Listener::Of(runtime).SetDevice(backends::MakeOpenAlDevice(runtime.GetLog()));

  // A developer's ?load=city gets the bus the menu's store would have chosen, as on the desktop;
  // a scene the game does not have opens the main menu instead.
  const int carNumber = game::Shared(runtime).store.carNumber;
  if (options.load && !app::OpenFirstScene(runtime, options.load, why)) {
    runtime.GetLog().Warning("page: ?load=" + *options.load + ": " + why + "; the game opens at the main menu");
    game::Shared(runtime).store.carNumber = carNumber;
    options.load.reset();
  }
  if (!options.load && !app::OpenFirstScene(runtime, options.load, why)) {
    std::fprintf(stderr, "busline: cannot open the first scene: %s\n", why.c_str());
    BuslinePageFailed("The game's content is broken (see the console).");
    return 1;
  }
  g->step = std::make_unique<app::FrameStep>(runtime, *g->renderer, options, app::HeadlessOptions{});
  app::AttachTestProbe(&runtime);            // Module.buslineProbe for the browser tests
  page = g.release();                        // lives as long as the page
  emscripten_set_main_loop(Tick, 0, false);  // 0: the browser's animation frames
  return 0;
}
