#include "game/roadevents/ToolPlazaController.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/prefs/Prefs.h"
#include "game/career/ControlButton.h"
#include "game/services/ADManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

void ToolPlazaController::Start() {
  auto& shared = Shared(*this).ToolPlazaController;
  shared.ToolAd = false;
  shared.videoclick = false;  // a request left by another level's toll is not this toll's
}

// The ad manager raises ToolAd for a finished video that the toll panel asked for.
void ToolPlazaController::Update() {
  SharedState& shared = Shared(*this);
  if (shared.ToolPlazaController.ToolAd) {
    Release();
    shared.ToolPlazaController.ToolAd = false;
  }
}

void ToolPlazaController::OnTriggerEnter(engine::BoxVolume& other) {
  engine::SceneObject& volume = other.Object();
  if (volume.CompareTag("ToolStop") && !LevelResultShown(*this)) {
    Sound = &volume;
    if (engine::PhysicsBody* body = Body()) body->isKinematic = true;
    if (Toolpanel) Toolpanel->SetActive(true);
    if (BetaVersion) BetaVersion->SetActive(false);
    SetStopVolume(volume, false);
  }
  if (volume.CompareTag("FuelStop")) {
    Sound = &volume;
    if (FuelBtn) FuelBtn->SetActive(true);
  }
  if (volume.CompareTag("TrafficTollLane")) SetLaneBlocker(volume, true);
  if (volume.CompareTag("openGate")) {
    Gate1 = volume.ChildCount() > 0 ? volume.Child(0).Get<engine::AnimationController>() : nullptr;
    Gate2 = volume.ChildCount() > 1 ? volume.Child(1).Get<engine::AnimationController>() : nullptr;
    if (!Gate1 || !Gate2)
      GetLog().Warning("ToolPlazaController: gate " + volume.Path() + " needs two barrier children");
    if (Gate1) Gate1->SetBool("opengate", true);
    if (Gate2) Gate2->SetBool("opengate", true);
    if (Gate1) Gate1->SetBool("closegate", false);
    if (Gate2) Gate2->SetBool("closegate", false);
  }
}

void ToolPlazaController::OnTriggerExit(engine::BoxVolume& other) {
  engine::SceneObject& volume = other.Object();
  if (volume.CompareTag("ToolStop")) SetStopVolume(volume, true);
  if (volume.CompareTag("FuelStop")) {
    if (FuelBtn) FuelBtn->SetActive(false);
    SetStopVolume(volume, true);
  }
  if (volume.CompareTag("TrafficTollLane")) SetLaneBlocker(volume, false);
  // The pair of the gate entered last; leaving a gate never entered touches no barrier.
  if (volume.CompareTag("openGate")) {
    if (Gate1) Gate1->SetBool("opengate", false);
    if (Gate2) Gate2->SetBool("opengate", false);
    if (Gate1) Gate1->SetBool("closegate", true);
    if (Gate2) Gate2->SetBool("closegate", true);
  }
}

void ToolPlazaController::ToolplazaCoins() {
  if (!SpendCoins(GetPrefs(), kToll)) return;  // short: the panel stays and the bus stays held
  Release();
}

void ToolPlazaController::WatchVedio() {
  ADManager* ad = ADManager::Instance(GetRuntime());
  if (!ad) {
    GetLog().Info("ToolPlazaController: no ad manager, no video");
    return;
  }
  Shared(*this).ToolPlazaController.videoclick = true;
  ad->ShowRewarded();
}

bool ToolPlazaController::VideoPending() const { return Shared(*this).ToolPlazaController.videoclick; }

void ToolPlazaController::Release() {
  if (!Sound) {
    GetLog().Warning("ToolPlazaController: no toll stop entered, no booth to open");
  } else if (Sound->ChildCount() == 0 || !Sound->Child(0).Get<engine::AnimationController>()) {
    GetLog().Warning("ToolPlazaController: stop " + Sound->Path() + " has no booth animation on its first child");
  } else {
    Sound->Child(0).Get<engine::AnimationController>()->SetEnabled(true);
  }
  if (engine::PhysicsBody* body = Body()) body->isKinematic = false;
  if (Toolpanel) Toolpanel->SetActive(false);
  if (BetaVersion) BetaVersion->SetActive(true);
  // The toll is passed: a video still asked for must not release the bus again later.
  Shared(*this).ToolPlazaController.videoclick = false;
}

engine::PhysicsBody* ToolPlazaController::Body() const {
  engine::PhysicsBody* body = Object().GetInParent<engine::PhysicsBody>();
  if (!body) GetLog().Warning("ToolPlazaController on " + Object().Path() + ": the bus has no physics body");
  return body;
}

// The stop's own box: the first volume on its object. A second volume on the stop lets the
// bus be seen leaving while the first is disabled.
void ToolPlazaController::SetStopVolume(engine::SceneObject& stop, bool enabled) {
  if (engine::BoxVolume* box = stop.Get<engine::BoxVolume>()) box->SetEnabled(enabled);
}

void ToolPlazaController::SetLaneBlocker(engine::SceneObject& lane, bool enabled) {
  engine::BoxVolume* blocker = lane.ChildCount() > 0 ? lane.Child(0).Get<engine::BoxVolume>() : nullptr;
  if (!blocker) {
    GetLog().Warning("ToolPlazaController: toll lane " + lane.Path() + " has no blocking volume on its first child");
    return;
  }
  blocker->SetEnabled(enabled);
}

}  // namespace game
