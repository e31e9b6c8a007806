/*
 * Drives the level crossings from the trigger volumes the train runs through. Each numbered stop
 * remembers its crossing, lowers that barrier pair and reopens the crossing before it, so the
 * stops are meant to be met in order. The plain TrainStop ends the run: it halts the train's
 * animation, resets the barrier parameters and lets Nextcall restart the train after the hold.
 */
#include "game/roadevents/TrainsController.h"

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"

namespace game {

void TrainsController::Start() {
  if (Prop.size() < kBarriers)
    GetLog().Warning("TrainsController on " + Object().Path() + ": Prop holds " + std::to_string(Prop.size()) +
                     " barriers, 8 needed; the missing ones are skipped");
  // A missing barrier keeps a null slot instead of shifting the others, because the pair
  // arithmetic in Lower and Raise relies on fixed positions; SetBarrier skips null slots.
  for (std::size_t i = 0; i < kBarriers; ++i)
    Propanim[i] = i < Prop.size() && Prop[i] ? Prop[i]->Get<engine::AnimationController>() : nullptr;
  if (engine::AnimationController* train = Train()) train->SetEnabled(true);
}

void TrainsController::OnTriggerEnter(engine::BoxVolume& other) {
  engine::SceneObject& volume = other.Object();
  if (volume.CompareTag("TrainStop1")) {
    // Remembered because the next stop has to switch this crossing back to open, and by then only
    // its own volume is at hand.
    Sound1 = &volume;
    Lower(1);
    ShowClosed(Sound1, true);
    if (horn) horn->Play();
  }
  if (volume.CompareTag("TrainStop2")) {
    Sound2 = &volume;
    Raise(1);
    Lower(2);
    ShowClosed(Sound1, false);
    ShowClosed(Sound2, true);
  }
  if (volume.CompareTag("TrainStop3")) {
    Sound3 = &volume;
    Raise(2);
    Lower(3);
    ShowClosed(Sound2, false);
    ShowClosed(Sound3, true);
  }
  if (volume.CompareTag("TrainStop4")) {
    Sound4 = &volume;
    Raise(3);
    Lower(4);
    ShowClosed(Sound3, false);
    ShowClosed(Sound4, true);
  }
  // Closes nothing: it only reopens the fourth and last crossing.
  if (volume.CompareTag("TrainStop5")) {
    Raise(4);
    ShowClosed(Sound4, false);
  }
  if (volume.CompareTag("TrainStop")) {
    StartSequence("Nextcall", Nextcall());
    if (engine::AnimationController* train = Train()) train->SetEnabled(false);
    // Clears both parameters on all eight barriers, two per pass. Lower does not touch TrainUp, so
    // a value left by Raise would otherwise still be set when the next run lowers the pair.
    for (std::size_t pair = 0; pair < kBarriers; pair += 2) {
      SetBarrier(pair, "TrainDown", false);
      SetBarrier(pair + 1, "TrainDown", false);
      SetBarrier(pair, "TrainUp", false);
      SetBarrier(pair + 1, "TrainUp", false);
    }
  }
  if (volume.CompareTag("TrainStop123")) {
    SetBarrier(0, "TrainDown", false);
    SetBarrier(3, "TrainUp", true);
    GetLog().Info("train barriers open");
  }
}

engine::Sequence TrainsController::Nextcall() {
  co_await engine::WaitRealtime(kHoldSeconds);
  if (engine::AnimationController* train = Train()) train->SetEnabled(true);
}

engine::AnimationController* TrainsController::Train() const {
  engine::SceneObject* parent = Object().Parent();
  return parent ? parent->Get<engine::AnimationController>() : nullptr;
}

void TrainsController::SetBarrier(std::size_t barrier, std::string_view parameter, bool value) {
  if (barrier < kBarriers && Propanim[barrier]) Propanim[barrier]->SetBool(parameter, value);
}

// Crossings count from 1 and barriers from 0: crossing 2 gives first = 2 and moves barriers 2 and
// 3.
void TrainsController::Lower(int crossing) {
  const std::size_t first = static_cast<std::size_t>(crossing - 1) * 2;
  SetBarrier(first, "TrainDown", true);
  SetBarrier(first + 1, "TrainDown", true);
}

void TrainsController::Raise(int crossing) {
  const std::size_t first = static_cast<std::size_t>(crossing - 1) * 2;
  // TrainDown is cleared before TrainUp is set, so the two are not both true on a barrier being
  // raised.
  SetBarrier(first, "TrainDown", false);
  SetBarrier(first + 1, "TrainDown", false);
  SetBarrier(first, "TrainUp", true);
  SetBarrier(first + 1, "TrainUp", true);
}

void TrainsController::ShowClosed(engine::SceneObject* crossing, bool closed) {
  if (!crossing) return;
  // Both children are needed, so with fewer than two neither is switched.
  if (crossing->ChildCount() < 2) {
    GetLog().Warning("TrainsController: crossing " + crossing->Path() + " needs a closed and an open child");
    return;
  }
  crossing->Child(0).SetActive(closed);
  crossing->Child(1).SetActive(!closed);
}

}  // namespace game
