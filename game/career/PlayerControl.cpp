/*
 * Reacts by tag to the volumes the bus drives through. The contact record turns the bus's several
 * volumes into one entry and one exit per trigger, so a door closes only when the last of them has
 * left. A drop point raises the drag at once and starts a timed sequence that reports completion
 * to both HUDs.
 */
#include "game/career/PlayerControl.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "game/career/CareerUtil.h"
#include "game/career/ControlButton.h"

namespace game {

void PlayerControl::Describe(engine::TypeBuilder<PlayerControl>& t) {
  t.Field("game", &PlayerControl::game)
      .Field("game2", &PlayerControl::game2)
      .Field("_game", &PlayerControl::_game)
      .Field("_game2", &PlayerControl::_game2);
}

void PlayerControl::OnTriggerEnter(engine::BoxVolume& other) {
  engine::SceneObject& trigger = other.Object();
  if (!contacts_.Enter(*this, other)) return;  // already inside through another of the bus's volumes
  if (trigger.CompareTag("Noidea")) SetOpen(trigger, true);
  if (trigger.CompareTag("drop")) {
    // The drag goes up before the wait, so it already acts during the 2 seconds; nothing in this
    // class lowers it again.
    career::SetDrag(*this, &Object(), 2);
    StartSequence("dropcall", dropcall());
  }
}

void PlayerControl::OnTriggerExit(engine::BoxVolume& other) {
  if (!contacts_.Exit(*this, other)) return;
  if (other.Object().CompareTag("Noidea")) SetOpen(other.Object(), false);
}

void PlayerControl::SetOpen(engine::SceneObject& door, bool open) {
  if (auto* animation = door.Get<engine::AnimationController>())
    animation->SetBool("Open", open);
  else
    GetLog().Warning("PlayerControl: door volume " + door.Path() + " has no animation controller");
}

engine::Sequence PlayerControl::dropcall() {
  co_await engine::Wait(2);
  if (game) game->complete();
  if (game2) game2->complete();
}

}  // namespace game
