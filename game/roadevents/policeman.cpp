#include "game/roadevents/policeman.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

namespace {

// The first active object with the tag, depth first, as the engine's tag look-up finds it,
// without building a list: the officer looks every frame for the rest of a run.
engine::SceneObject* FirstTagged(engine::SceneObject& object, std::string_view tag) {
  if (object.IsDestroyPending()) return nullptr;
  if (object.ActiveInHierarchy() && object.CompareTag(tag)) return &object;
  for (std::size_t i = 0; i < object.ChildCount(); ++i)
    if (engine::SceneObject* found = FirstTagged(object.Child(i), tag)) return found;
  return nullptr;
}

engine::SceneObject* FindTagged(engine::Runtime& runtime, std::string_view tag) {
  for (engine::Scene* scene : {&runtime.ActiveScene(), &runtime.KeptScene()})
    for (std::size_t i = 0; i < scene->RootCount(); ++i)
      if (engine::SceneObject* found = FirstTagged(scene->Root(i), tag)) return found;
  return nullptr;
}

}  // namespace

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
  if (flags.policeTalk && Police) {
    Police->SetBool("walk", false);
    Police->SetBool("talk", true);
  }
  if (flags.policemove1) FaceTagged("walk", reportedWalk_);
}

// A missing target skips the turn; it is reported once, not every frame.
void policeman::FaceTagged(std::string_view tag, bool& reported) {
  engine::SceneObject* target = FindTagged(GetRuntime(), tag);
  if (!target) {
    if (!reported)
      GetLog().Warning("policeman on " + Object().Path() + ": no object tagged \"" + std::string(tag) + "\" to face");
    reported = true;
    return;
  }
  GetTransform().LookAt(target->GetTransform().Position());
}

}  // namespace game
