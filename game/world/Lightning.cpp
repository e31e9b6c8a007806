/*
 * Runs one endless sequence per enabling: dark pause, flash on, thunder, short tail, flash off. A
 * missing lightning object, clip or player does not stop the cycle.
 */
#include "game/world/Lightning.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace game {

void Lightning::OnEnable() { StartSequence("lighter", lighter()); }

engine::Sequence Lightning::lighter() {
  for (;;) {
    co_await engine::Wait(GetRandom().Range(offMin, offMax));
    SetFlash(true);
    // Thunder trails the flash while it is still lit; with the default tail a flash lasts 0.3 to
    // 2.1 seconds.
    co_await engine::Wait(GetRandom().Range(0.25f, 2.0f));
    PlayThunder();
    co_await engine::Wait(GetRandom().Range(onMin, onMax));
    SetFlash(false);
  }
}

void Lightning::SetFlash(bool on) {
  if (lightning) lightning->SetActive(on);
}

void Lightning::PlayThunder() {
  engine::SoundPlayer* player = Object().Get<engine::SoundPlayer>();
  if (Thunder.empty() || !player) {
    GetLog().Warning("Lightning on " + Object().Path() + (player ? ": no thunder clips" : ": no sound player") +
                     "; the flash is silent");
    return;
  }
  // The list is not empty here, so the range holds at least one index.
  engine::SoundClip* clip = Thunder[static_cast<std::size_t>(GetRandom().Range(0, static_cast<int>(Thunder.size())))];
  player->PlayOneShot(clip);
}

}  // namespace game
