#include "game/world/MovingArrows.h"

#include "engine/core/SceneObject.h"

namespace game {

void MovingArrows::Start() { StartSequence("load", load()); }

engine::Sequence MovingArrows::load() {
  // Starting the sequence again after its last step is this loop: the same steps, without a
  // fresh sequence each round.
  for (;;) {
    Show(one);
    co_await engine::Wait(speed);
    Show(two);
    co_await engine::Wait(speed);
    Show(three);
    co_await engine::Wait(speed);
  }
}

void MovingArrows::Show(engine::SceneObject* lit) {
  for (engine::SceneObject* arrow : {one, two, three})
    if (arrow && arrow == lit) arrow->SetActive(true);
  for (engine::SceneObject* arrow : {one, two, three})
    if (arrow && arrow != lit) arrow->SetActive(false);
}

}  // namespace game
