#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace app {

struct ScenarioOptions {
  std::string contentDir = "content";
  bool echoLog = false;  // also print the game's log lines as they come
  // Called with the run after the last step, before the report's verdict (the window shows it).
  std::function<void(engine::Runtime&)> afterSteps;
};

// Plays a scenario file headless and prints each step. Returns 0 when every step ran and
// every expectation held, 1 when one did not, 2 when the file itself is broken.
int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out);

// Reads and checks a scenario's text as RunScenarioFile does before it plays anything; false
// with each place and reason printed when it is broken.
bool CheckScenarioText(const std::string& path, std::string_view text, std::ostream& out);

}  // namespace app
