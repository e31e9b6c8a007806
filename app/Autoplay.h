#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameRuntime.h"

namespace engine {
class Runtime;
}

namespace app {

// One level for the autopilot: a career level (0 to 11) or a parking level.
struct AutoplayLevel {
  enum class Mode { Career, Parking };
  Mode mode = Mode::Career;
  int number = 0;
  std::string Name() const;  // "career:3"
};

inline constexpr int kCareerLevels = 12;
inline constexpr int kParkingLevels = 10;  // the parking scene's level groups

// "career:N" or "parking:N"; nothing, with the reason in `why`, for anything else.
std::optional<AutoplayLevel> ParseAutoplayLevel(std::string_view text, std::string& why);

struct AutoplaySettings {
  double seconds = 600;  // game seconds before the level counts as failed
  bool paced = false;    // keep to wall-clock time (otherwise as fast as it goes)
  // Runs one game frame (default: the runtime's Frame). A test wraps it to watch the game's
  // frame alone, the player's own work between frames left out.
  std::function<void(engine::Runtime&, float seconds)> frame;
};

struct AutoplayResult {
  bool completed = false;
  std::string why;  // why not, for a failure
  long long frames = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;
  double Seconds() const;
};

// Sets the shared state as the main menu does for this level and loads its scene at once.
// Choices the menu leaves alone (the bus from the store, the mode) stay as they are; a bus
// number of 0 (no store has started) becomes 1.
void EnterLevel(engine::Runtime& runtime, const AutoplayLevel& level);

// As a player starts a fresh run: the main menu first (it pays the first coins and sets the
// bus) for a second, the standard mode and the first bus, then the level.
void EnterFromMainMenu(engine::Runtime& runtime, const AutoplayLevel& level);

// Plays the level in the active scene as a player would: starts the engine with the HUD's
// button, drives the level's Route through the driving model, and presses the buttons the
// game shows (doors at the station, paying at stops and tolls, refuelling), until the level
// completes, fails, or the time runs out. Prints one line per event.
AutoplayResult PlayLevel(engine::Runtime& runtime, const AutoplayLevel& level, const AutoplaySettings& settings,
                         std::ostream& out);

// The command line: a fresh run opens the main menu (which pays the first coins and sets the
// bus), enters the level and plays it, then prints a summary. 0 when it completed, else 1.
int RunAutoplay(const AutoplayLevel& level, GameOptions options, const AutoplaySettings& settings, std::ostream& out);

}  // namespace app
