/*
 * Turns shared PlayerScript flags into the officer's animation and facing. Start caches the
 * controller, and Update polls the flags each frame, so their effects are repeated for as long as
 * they stay up.
 */
#include "game/roadevents/policeman.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

void policeman::Start() {
  Police = Character ? Character->Get<engine::AnimationController>() : nullptr;
  if (!Police) GetLog().Warning("policeman on " + Object().Path() + ": Character has no animation controller");
}

void policeman::Update() {
  const PlayerScriptStatics& flags = Shared(*this).PlayerScript;
  if (flags.policemove) {
    if (Police) Police->SetBool("walk", true);
    FaceTagged("talk", reportedTalk_);
  }
  // Comes after the walk step on purpose: with both flags up, "walk" is set and then cleared
  // within the same frame, and talking wins.
  if (flags.policeTalk && Police) {
    Police->SetBool("walk", false);
    Police->SetBool("talk", true);
  }
  if (flags.policemove1) FaceTagged("walk", reportedWalk_);
}

// A missing target skips the turn; it is reported once, not every frame.
void policeman::FaceTagged(std::string_view tag, bool& reported) {
  engine::SceneObject* target = GetRuntime().FindWithTag(tag);
  if (!target) {
    // Each tag has its own flag, so a missing "talk" target does not silence the warning for
    // "walk".
    if (!reported)
      GetLog().Warning("policeman on " + Object().Path() + ": no object tagged \"" + std::string(tag) + "\" to face");
    reported = true;
    return;
  }
  GetTransform().LookAt(target->GetTransform().Position());
}

}  // namespace game
