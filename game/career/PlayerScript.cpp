#include "game/career/PlayerScript.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Camera.h"
#include "game/career/CareerUtil.h"
#include "game/career/ControlButton.h"
#include "game/state/Shared.h"

namespace game {

using career::At;
using career::Show;

void PlayerScript::Describe(engine::TypeBuilder<PlayerScript>& t) {
  t.Field("levels", &PlayerScript::levels)
      .Field("startPos", &PlayerScript::startPos)
      .Field("endpoint", &PlayerScript::endpoint)
      .Field("myCamera", &PlayerScript::myCamera)
      .Field("control", &PlayerScript::control)
      .Field("rcccam", &PlayerScript::rcccam)
      .Field("turnleft", &PlayerScript::turnleft)
      .Field("turnright", &PlayerScript::turnright)
      .Field("gostraight", &PlayerScript::gostraight)
      .Field("door", &PlayerScript::door)
      .Field("CB", &PlayerScript::CB)
      .Field("CB2", &PlayerScript::CB2);
}

void PlayerScript::Start() {
  SharedState& shared = Shared(*this);
  // 1.
  GetTime().timeScale = 1;
  // 2.
  const int level = shared.MainMenu.LevelNumber;
  Show(At(*this, levels, level, "levels"), true);
  // 3.
  if (engine::SceneObject* marker = At(*this, startPos, level, "startPos")) {
    GetTransform().SetPosition(marker->GetTransform().Position());
    GetTransform().SetRotation(marker->GetTransform().Rotation());
  }
  // 4.
  if (myCamera) {
    switch (shared.MenuScene.camfar) {
      case 0: myCamera->farClipPlane = 200; break;
      case 1: myCamera->farClipPlane = 300; break;
      case 2: myCamera->farClipPlane = 400; break;
      default: break;
    }
  }
  // 5.
  if (shared.MenuScene.controlNumber == 1) {
    engine::SceneObject* second = At(*this, control, 1, "control");
    engine::SceneObject* first = At(*this, control, 0, "control");
    Show(second, true);
    Show(first, false);
  }
  // 6. The police flags are left as they are.
  shared.PlayerScript.Move = false;
}

void PlayerScript::OnTriggerEnter(engine::BoxVolume& other) {
  engine::SceneObject& trigger = other.Object();
  // A trigger that is already going (removed, or its volume switched off by an earlier event
  // of this step) does not fire again through another of the bus's volumes.
  if (trigger.IsDestroyPending() || !other.Enabled()) return;
  if (!contacts_.Enter(*this, other)) return;  // already inside through another of the bus's volumes
  const std::string& tag = trigger.Tag();
  // After the result only the finish, the fail volume and the solid switches still react: no
  // stop, check or hint comes up over the result.
  if (LevelOver() && tag != "complete" && tag != "fail" && tag != "Collider") return;
  if (tag == "complete") StartSequence("completecal", completecal());
  if (tag == "stop") {
    trigger.Destroy();
    StartSequence("stopcal", stopcal());
  }
  if (tag == "fuelfill") {
    trigger.Destroy();
    StartSequence("fuelcal", fuelcal());
  }
  if (tag == "police") {
    trigger.Destroy();
    StartSequence("policecal", policecal());
  }
  if (tag == "opndor") {
    if (engine::BoxVolume* own = trigger.Get<engine::BoxVolume>()) own->SetEnabled(false);
    StartSequence("dooropn", dooropn());
  }
  if (tag == "turnleft") {
    trigger.Destroy();
    ShowHint(turnleft);
  }
  if (tag == "turnright") {
    trigger.Destroy();
    ShowHint(turnright);
  }
  if (tag == "gostraight") {
    trigger.Destroy();
    ShowHint(gostraight);
  }
  if (tag == "Collider") FirstChildVolume(trigger, true);
  if (tag == "fail") BothHuds([](ControlButton& hud) { hud.fail(); });
}

void PlayerScript::OnTriggerExit(engine::BoxVolume& other) {
  if (!contacts_.Exit(*this, other)) return;  // another of the bus's volumes is still inside
  if (other.Object().CompareTag("Collider")) FirstChildVolume(other.Object(), false);
}

void PlayerScript::FirstChildVolume(engine::SceneObject& trigger, bool enabled) {
  engine::BoxVolume* volume = trigger.ChildCount() > 0 ? trigger.Child(0).Get<engine::BoxVolume>() : nullptr;
  if (!volume) {
    GetLog().Warning("PlayerScript: \"Collider\" volume " + trigger.Path() + " has no first child with a box volume");
    return;
  }
  volume->SetEnabled(enabled);
}

// Every result goes to CB first, then to CB2 (which may be the same HUD: it then runs twice).
template <class Fn>
void PlayerScript::BothHuds(Fn fn) {
  if (CB) fn(*CB);
  if (CB2) fn(*CB2);
  if (!CB && !CB2) GetLog().Warning("PlayerScript on " + Object().Path() + " has no HUD (CB, CB2) to report to");
}

// A hint stays up for the rest of the level, until the next one takes its place: two arrows
// that point different ways at once would tell the player nothing.
void PlayerScript::ShowHint(engine::SceneObject* hint) {
  for (engine::SceneObject* other : {turnleft, turnright, gostraight})
    if (other != hint) Show(other, false);
  Show(hint, true);
}

void PlayerScript::SetDrag(float drag) { career::SetDrag(*this, &Object(), drag); }

void PlayerScript::SetDragInPlay(float drag) {
  if (!LevelOver()) SetDrag(drag);
}

bool PlayerScript::LevelOver() const { return (CB && CB->ResultShown()) || (CB2 && CB2->ResultShown()); }

engine::Sequence PlayerScript::completecal() {
  co_await engine::Wait(0.5);
  SetDrag(kHeld);
  Show(At(*this, endpoint, Shared(*this).MenuScene.LevelNo, "endpoint"), false);
  co_await engine::Wait(2);
  BothHuds([](ControlButton& hud) { hud.complete(); });
}

engine::Sequence PlayerScript::stopcal() {
  co_await engine::Wait(0.5);
  SetDragInPlay(kHeld);
  co_await engine::Wait(0.5);
  SetDragInPlay(kDriving);
  BothHuds([](ControlButton& hud) { hud.coin(); });
}

engine::Sequence PlayerScript::fuelcal() {
  co_await engine::Wait(0.5);
  SetDragInPlay(kHeld);
  co_await engine::Wait(0.5);
  SetDragInPlay(kDriving);
  BothHuds([](ControlButton& hud) { hud.fuel(); });
}

engine::Sequence PlayerScript::policecal() {
  PlayerScriptStatics& flags = Shared(*this).PlayerScript;
  flags.policemove = true;
  co_await engine::Wait(0.5);
  SetDragInPlay(kPoliceHeld);
  Show(rcccam, false);
  co_await engine::Wait(2.35);
  flags.policemove = false;
  flags.policeTalk = true;
  co_await engine::Wait(9.5);
  flags.policemove1 = true;
  flags.policeTalk = false;
  SetDragInPlay(kDriving);
  Show(rcccam, true);
}

engine::Sequence PlayerScript::dooropn() {
  co_await engine::Wait(0.5);
  SetDragInPlay(kHeld);
  co_await engine::Wait(0.5);
  Shared(*this).PlayerScript.Move = true;
  // The gates that exist open; a short list is reported once.
  constexpr std::size_t kGates = 6;
  if (door.size() < kGates) career::ReportShortArray(*this, "door", static_cast<long long>(door.size()), door.size());
  for (std::size_t i = 0; i < kGates && i < door.size(); ++i)
    if (engine::AnimationController* gate = door[i] ? door[i]->Get<engine::AnimationController>() : nullptr)
      gate->SetEnabled(true);
  co_await engine::Wait(3);
  SetDragInPlay(kDriving);
}

}  // namespace game
