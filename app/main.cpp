// busline: the game, in its window or headless.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/Autoplay.h"
#include "app/ContentTools.h"
#include "app/GameRuntime.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/Window.h"

namespace {

// The literals join into one string, and puts adds the last newline. The defaults named in the
// text repeat those of WindowRunOptions (1280x720, density 1, one second), so change both
// together.
void PrintUsage() {
  std::puts(
      "usage: busline [--headless] [options]\n"
      "  --headless           run without a window (the game opens its window otherwise)\n"
      "  --scenario FILE      play a scenario file and report each step (exit 0 when all held)\n"
      "  --verbose            with --scenario: print every log line of the game\n"
      "  --autoplay LEVEL     play career:N (0-11) or parking:N to its end on the autopilot, from the\n"
      "                       main menu on a fresh store unless --prefs is given (exit 0 when it completed)\n"
      "  --prefs FILE         keep progress in FILE instead of the user's data directory\n"
      "  --content DIR        read content from DIR (default: content)\n"
      "  --frames N           stop after N frames\n"
      "  --seconds S          stop after S seconds of game frames (with --autoplay: the time limit, 600)\n"
      "  --fast               do not keep to wall-clock time\n"
      "  --seed N             seed the random numbers\n"
      "  --check-content      build and start every scene of the content directory (every level);\n"
      "                       list each error, each warning logged and each component class\n"
      "                       no scene places (exit 1 on any)\n"
      "  --list-types         print every component class with its fields and operations\n"
      "window options:\n"
      "  --width N, --height N  the window's size (default 1280x720)\n"
      "  --quality Q          low, medium or high: shadows and rain detail (default: medium,\n"
      "                       low on a software rasteriser)\n"
      "  --scale F            render the 3D scene at F (0.5..1) of the window's resolution\n"
      "  --density F          screen pixels per density-independent pixel (0.5..4, default 1), as on a\n"
      "                       phone: the size of ad banners and of the band the menus keep for them\n"
      "  --load SCENE         open this scene (a name, or a .scene.json file) instead of the main menu\n"
      "  --screenshot FILE    after --after seconds (default 1) of 1/60 s frames, write a PNG and exit;\n"
      "                       with --scenario the scenario's steps run first\n"
      "  --frame-stats        print the start-up time and frame time figures at exit\n"
      "  --no-vsync           do not wait for the display between frames\n"
      "  --help               show this text");
}

}  // namespace

// Reads the whole command line first, then runs one mode: the content check, autoplay, a scenario,
// the window or the headless loop, in that order of precedence. A bad option ends the process with
// 2 before a mode starts.
int main(int argc, char** argv) {
  app::GameOptions game;
  app::HeadlessOptions loop;
  std::optional<std::string> scenario;
  bool verbose = false;
  bool checkContent = false;
  std::optional<app::AutoplayLevel> autoplay;
  app::AutoplaySettings autoplaySettings;
  bool headless = false;
  app::WindowRunOptions window;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument and moves `i` past it, so a value is not read again as an option: in
    // "--prefs --fast" the file is named "--fast". None when the option stands last.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // Acts at once, so the arguments after it are not looked at.
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--list-types") {
      app::PrintTypeReference(std::cout);
      return 0;
    } else if (arg == "--check-content") {
      checkContent = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--scenario") {
      auto v = value();
      if (!v) {
        std::fprintf(stderr, "busline: --scenario needs a file\n");
        return 2;
      }
      scenario = std::string(*v);
    } else if (arg == "--autoplay") {
      auto v = value();
      // This text serves when the level is missing; with one given, the parser receives `why` for
      // a reason of its own.
      std::string why = "--autoplay needs a level, career:N or parking:N";
      if (v) autoplay = app::ParseAutoplayLevel(*v, why);
      if (!autoplay) {
        std::fprintf(stderr, "busline: --autoplay: %s\n", why.c_str());
        return 2;
      }
    } else if (arg == "--frame-stats") {
      window.frameStats = true;
    } else if (arg == "--no-vsync") {
      window.vsync = false;
    } else if (arg == "--screenshot" || arg == "--load" || arg == "--quality" || arg == "--after" || arg == "--width" ||
               arg == "--height" || arg == "--scale" || arg == "--density") {
      std::string why;
      // Calling value() here also advances `i`, so each of these options uses up two arguments.
      if (!app::SetWindowOption(window, arg, value(), why)) {
        std::fprintf(stderr, "busline: %s\n", why.c_str());
        return 2;
      }
    } else if (arg == "--fast") {
      // One flag for two modes: the headless loop gets it in `loop`, and autoplay has it copied
      // into its own settings below.
      loop.paced = false;
    } else if (arg == "--prefs" || arg == "--content" || arg == "--frames" || arg == "--seconds" || arg == "--seed") {
      auto v = value();
      if (!v) {
        std::fprintf(stderr, "busline: %.*s needs a value\n", static_cast<int>(arg.size()), arg.data());
        return 2;
      }
      std::string why;
      long long whole = 0;
      double number = 0;
      if (arg == "--prefs") {
        if (!app::CheckPrefsPath(*v, why)) {
          std::fprintf(stderr, "busline: --prefs %s\n", why.c_str());
          return 2;
        }
        game.prefsPath = std::string(*v);
      } else if (arg == "--content") {
        // The next condition picks the parser by the option's name and fills either `whole` or
        // `number`. The seed's upper bound, 4294967295, is the largest 32-bit unsigned value, so
        // the cast to uint32_t keeps every accepted seed.
        game.contentDir = std::string(*v);
      } else if (arg == "--frames"    ? app::ParseWholeOption(arg, *v, 0, 1'000'000'000'000, whole, why)
                 : arg == "--seconds" ? app::ParseNumberOption(arg, *v, 0, 1'000'000, number, why)
                                      : app::ParseWholeOption(arg, *v, 0, 4'294'967'295, whole, why)) {
        if (arg == "--frames")
          loop.frames = whole;
        else if (arg == "--seconds")
          loop.seconds = number;
        else
          game.seed = static_cast<std::uint32_t>(whole);
      } else {
        std::fprintf(stderr, "busline: %s\n", why.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "busline: unknown option %.*s (try --help)\n", static_cast<int>(arg.size()), arg.data());
      return 2;
    }
  }

  if (checkContent) return app::CheckContent(game.contentDir, {}, std::cout);
  if (autoplay) {
    autoplaySettings.paced = loop.paced;
    // Without --seconds, autoplay keeps the time limit its settings start with.
    if (loop.seconds) autoplaySettings.seconds = *loop.seconds;
    return app::RunAutoplay(*autoplay, game, autoplaySettings, std::cout);
  }
  if (scenario) {
    app::ScenarioOptions options;
    options.contentDir = game.contentDir;
    options.echoLog = verbose;
    // A scenario gets a window only for a screenshot, and --headless wins over --screenshot.
    if (headless || !window.screenshot) return app::RunScenarioFile(*scenario, options, std::cout);
    // The scenario's steps, then its scene in the window for the screenshot.
    int shown = 1;
    // `shown` starts at 1, so the exit code reports a failure if the steps never reach this
    // callback. It captures locals by reference, which is sound because RunScenarioFile is called
    // in this same block.
    options.afterSteps = [&](engine::Runtime& runtime) { shown = app::ShowWindow(runtime, window, loop); };
    const int result = app::RunScenarioFile(*scenario, options, std::cout);
    // A failed scenario's code comes before the window's; a scenario that held still fails when
    // the picture could not be made.
    return result != 0 ? result : shown;
  }
  if (!headless) return app::RunWindow(game, window, loop);

  auto runtime = app::MakeGameRuntime(game);
  auto& scenes = runtime->GetScenes();
  std::printf("Busline %s (headless). Opening \"%s\"; press Ctrl-C to quit.\n", runtime->App().version.c_str(),
              scenes.BuildList().front().c_str());
  // Output to a pipe or a file is buffered, so without the flush this line could stay unseen for
  // the whole run.
  std::fflush(stdout);
  // Headless runs start at the first scene of the build list; --load is a window option and is not
  // read on this path.
  scenes.LoadNow(scenes.BuildList().front());
  long long frames = app::RunHeadless(*runtime, loop);
  // Saved after the loop has returned, so the store includes what its last frame changed.
  runtime->GetPrefs().Save();
  std::printf("Ran %lld frames; scene \"%s\" (build index %d).\n", frames, scenes.ActiveName().c_str(),
              scenes.ActiveBuildIndex());
  return 0;
}
