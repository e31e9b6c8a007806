#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"

namespace app {

struct GameOptions {
  std::optional<std::string> prefsPath;  // default: the user's data directory
  bool memoryPrefs = false;              // keep progress in memory only (tests, scenarios)
  // What the in-memory store holds at the start: the saves of a run that came before.
  std::map<std::string, engine::PrefValue, std::less<>> storedPrefs;
  std::string contentDir = "content";
  std::uint32_t seed = 0;
  engine::Clock::Source clock;
  bool openLinks = true;  // hand links to the desktop's opener
  bool echoLog = true;
  // Decode pictures and sounds as the content is read (the content check); otherwise only their
  // sizes and lengths are read, and each file is decoded when first drawn or played.
  bool decodeMediaAtLoad = false;
};

// A run for tools, tests and benchmarks: progress in memory, no link opener, a silent log.
GameOptions QuietOptions(std::string contentDir);

// The composition root: a Runtime with the desktop's store and services, ready for the game.
std::unique_ptr<engine::Runtime> MakeGameRuntime(const GameOptions& options);

// Opens the run's first scene: the main menu, or the scene (a name or a .scene.json file) a
// developer asks for. A scene opened without the menu first gets the bus the menu's store would
// have chosen, the free first one. False, with the reason, when there is no such scene.
bool OpenFirstScene(engine::Runtime& runtime, const std::optional<std::string>& scene, std::string& why);

}  // namespace app
