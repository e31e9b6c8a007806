// The stored avatar photo: Base64 text in the store, decoded into the run's avatar as the
// profile does at start.
#include <memory>

#include "app/GameRuntime.h"
#include "engine/core/Runtime.h"
#include "game/frontend/Profile.h"
#include "game/state/Keys.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<engine::Runtime> runtime = [] {
    const std::string dir = fuzz::ScratchDir("avatar");
    fuzz::WriteFile(dir + "/config.json", "{}");
    return app::MakeGameRuntime(app::QuietOptions(dir));
  }();
  runtime->GetPrefs().SetString(game::keys::tag, fuzz::Text(data, size));
  game::DecodeStoredAvatar(*runtime);
  return 0;
}
