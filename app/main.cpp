// busline: the game. Until the window exists it runs headless.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/ContentTools.h"
#include "app/GameRuntime.h"
#include "app/Headless.h"
#include "app/Scenario.h"

namespace {

void PrintUsage() {
  std::puts(
      "usage: busline [--headless] [options]\n"
      "  --headless           run without a window (the only mode so far)\n"
      "  --scenario FILE      play a scenario file and report each step (exit 0 when all held)\n"
      "  --verbose            with --scenario: print every log line of the game\n"
      "  --prefs FILE         keep progress in FILE instead of the user's data directory\n"
      "  --content DIR        read content from DIR (default: content)\n"
      "  --frames N           stop after N frames\n"
      "  --seconds S          stop after S seconds of game frames\n"
      "  --fast               do not keep to wall-clock time\n"
      "  --seed N             seed the random numbers\n"
      "  --check-content      build every scene of the content directory and list each error\n"
      "  --list-types         print every component class with its fields and operations\n"
      "  --help               show this text");
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || v < 0) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  app::GameOptions game;
  app::HeadlessOptions loop;
  std::optional<std::string> scenario;
  bool verbose = false;
  bool checkContent = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--headless") {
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
    } else if (arg == "--fast") {
      loop.paced = false;
    } else if (arg == "--prefs" || arg == "--content" || arg == "--frames" || arg == "--seconds" || arg == "--seed") {
      auto v = value();
      if (!v) {
        std::fprintf(stderr, "busline: %.*s needs a value\n", static_cast<int>(arg.size()), arg.data());
        return 2;
      }
      if (arg == "--prefs")
        game.prefsPath = std::string(*v);
      else if (arg == "--content")
        game.contentDir = std::string(*v);
      else {
        auto n = ParseNumber(*v);
        if (!n) {
          std::fprintf(stderr, "busline: %.*s needs a number, not \"%.*s\"\n", static_cast<int>(arg.size()), arg.data(),
                       static_cast<int>(v->size()), v->data());
          return 2;
        }
        if (arg == "--frames")
          loop.frames = static_cast<long long>(*n);
        else if (arg == "--seconds")
          loop.seconds = *n;
        else
          game.seed = static_cast<std::uint32_t>(*n);
      }
    } else {
      std::fprintf(stderr, "busline: unknown option %.*s (try --help)\n", static_cast<int>(arg.size()), arg.data());
      return 2;
    }
  }

  if (checkContent) return app::CheckContent(game.contentDir, {}, std::cout);
  if (scenario) {
    app::ScenarioOptions options;
    options.contentDir = game.contentDir;
    options.echoLog = verbose;
    return app::RunScenarioFile(*scenario, options, std::cout);
  }

  auto runtime = app::MakeGameRuntime(game);
  auto& scenes = runtime->GetScenes();
  std::printf("Busline %s (headless). Opening \"%s\"; press Ctrl-C to quit.\n", runtime->App().version.c_str(),
              scenes.BuildList().front().c_str());
  std::fflush(stdout);
  scenes.LoadNow(scenes.BuildList().front());
  long long frames = app::RunHeadless(*runtime, loop);
  runtime->GetPrefs().Save();
  std::printf("Ran %lld frames; scene \"%s\" (build index %d).\n", frames, scenes.ActiveName().c_str(),
              scenes.ActiveBuildIndex());
  return 0;
}
