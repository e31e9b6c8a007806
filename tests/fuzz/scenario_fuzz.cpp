// A scenario file read and checked as the runner does before it plays a step.
#include <sstream>

#include "app/Scenario.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream report;
  app::CheckScenarioText("fuzz.scenario.json", fuzz::Text(data, size), report);
  return 0;
}
