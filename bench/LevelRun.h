#pragma once
// A fresh run of the game entered into one level from the main menu, as a player reaches it,
// with the benches' fixed seed. Run from the source tree so content/ is found, or set
// BUSLINE_CONTENT.
#include <cstdlib>
#include <memory>

#include "app/Autoplay.h"
#include "app/GameRuntime.h"
#include "engine/core/Runtime.h"

namespace bench {

inline std::unique_ptr<engine::Runtime> EnterLevel(const app::AutoplayLevel& level) {
  const char* content = std::getenv("BUSLINE_CONTENT");
  app::GameOptions options = app::QuietOptions(content ? content : "content");
  options.seed = 7;
  auto runtime = app::MakeGameRuntime(options);
  app::EnterFromMainMenu(*runtime, level);
  return runtime;
}

}  // namespace bench
