#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"

namespace app {

struct GameOptions {
  std::optional<std::string> prefsPath;  // default: the user's data directory
  bool memoryPrefs = false;              // keep progress in memory only (tests, scenarios)
  std::string contentDir = "content";
  std::uint32_t seed = 0;
  engine::Clock::Source clock;
  bool openLinks = true;  // hand links to the desktop's opener
  bool echoLog = true;
};

// A run for tools, tests and benchmarks: progress in memory, no link opener, a silent log.
GameOptions QuietOptions(std::string contentDir);

// The composition root: a Runtime with the desktop's store and services, ready for the game.
std::unique_ptr<engine::Runtime> MakeGameRuntime(const GameOptions& options);

}  // namespace app
