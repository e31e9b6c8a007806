/*
 * Fades rain in and out by switching between four objects, one active at a time, with timed
 * sequences. Enabling starts the climb, and a shared flag polled in Update starts the descent.
 */
#include "game/world/rainSpeed.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

void rainSpeed::OnEnable() {
  // Strength 0 shows at once, then 1, 2 and 3 follow after about 1, 2 and 3 seconds.
  StartSequence("RainCall", RainCall());
  Set(0, true);
  Set(1, false);
  Set(2, false);
  Set(3, false);
}

void rainSpeed::Start() { juststop = false; }

void rainSpeed::Update() {
  // A reference, so the write below clears the shared flag itself.
  bool& signal = Shared(*this).SkyController.Raingoingtostop;
  if (!signal) return;
  // Once juststop is set, later signals are cleared without starting another descent; only Start
  // resets it.
  if (!juststop) {
    StartSequence("RainStop", RainStop());
    juststop = true;
  }
  signal = false;  // a one-shot signal, consumed either way
}

engine::Sequence rainSpeed::RainCall() {
  co_await engine::Wait(1);
  Set(0, false);
  Set(1, true);
  co_await engine::Wait(1);
  Set(1, false);
  Set(2, true);
  co_await engine::Wait(1);
  Set(2, false);
  Set(3, true);
}

engine::Sequence rainSpeed::RainStop() {
  co_await engine::Wait(1);
  Set(3, false);
  Set(2, true);
  co_await engine::Wait(1);
  Set(2, false);
  Set(1, true);
  co_await engine::Wait(1);
  Set(1, false);
  Set(0, true);
  GetLog().Info("Rain Stop1");
}

void rainSpeed::Set(std::size_t index, bool active) {
  if (index < Rain.size() && Rain[index])
    Rain[index]->SetActive(active);
  else
    GetLog().Warning("rainSpeed on " + Object().Path() + ": no rain strength " + std::to_string(index));
}

}  // namespace game
