/*
 * Looks up the character's animation controller once in Start, then sets "salute" on every frame
 * while the shared PlayerScript.Move flag is up; nothing here clears it.
 */
#include "game/roadevents/move.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

void move::Start() {
  Char = Character ? Character->Get<engine::AnimationController>() : nullptr;
  if (!Char) GetLog().Warning("move on " + Object().Path() + ": Character has no animation controller");
}

void move::Update() {
  if (Shared(*this).PlayerScript.Move && Char) Char->SetBool("salute", true);
}

}  // namespace game
