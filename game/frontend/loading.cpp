/*
 * Each enable sets the time scale to 1, waits kPause seconds, then loads sceneName.
 */
#include "game/frontend/loading.h"

#include "engine/core/Scenes.h"
#include "engine/core/Time.h"

namespace game {

void loading::OnEnable() {
  GetTime().timeScale = 1;
  StartSequence("Loading", Loading());
}

engine::Sequence loading::Loading() {
  co_await engine::Wait(kPause);
  GetScenes().Load(sceneName);
}

}  // namespace game
