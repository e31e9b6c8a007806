/*
 * Runs the stop between the bus's arrival and its departure. A station hands itself over through
 * Arrived, DoorOpen sends that station's passengers in and switches to the boarding camera, and
 * DoorClose brings back the HUD objects, the follow camera and a low drag. Both calls drive the
 * same "DoorOpen" animation flag.
 */
#include "game/career/Game.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/career/CareerUtil.h"
#include "game/career/Pickup.h"
#include "game/career/PlayerControl.h"
#include "game/state/Shared.h"

namespace game {

using career::Show;

void Game::Describe(engine::TypeBuilder<Game>& t) {
  t.Field("doorBuuton", &Game::doorBuuton)
      .Field("doorCloseButton", &Game::doorCloseButton)
      .Field("rccCam", &Game::rccCam)
      .Field("busCam", &Game::busCam)
      .Field("doorAnimation", &Game::doorAnimation)
      .Field("passengerpick", &Game::passengerpick)
      .Field("activepassenger", &Game::activepassenger)
      .Op("DoorOpen", &Game::DoorOpen)
      .Op("DoorClose", &Game::DoorClose);
}

void Game::DoorOpen() {
  Show(doorBuuton, false);
  if (doorAnimation) doorAnimation->SetBool("DoorOpen", true);
  // The station the bus reached; without one, the level's own (its first).
  Pickup* station = arrived_;
  if (!station) station = career::At(*this, passengerpick, Shared(*this).MainMenu.LevelNumber, "passengerpick");
  // Cleared so that one arrival serves one opening; a later opening without a new arrival falls
  // back to the level's entry.
  arrived_ = nullptr;
  if (station) station->EnterPassengers();
  Show(rccCam, false);
  Show(busCam, true);
}

// Always the bus of the first station, whichever level is played.
void Game::DoorClose() {
  Show(doorCloseButton, false);
  if (doorAnimation) doorAnimation->SetBool("DoorOpen", false);
  Pickup* first = career::At(*this, passengerpick, 0, "passengerpick");
  if (PlayerControl* bus = first ? first->_player : nullptr) {
    // Counterpart of Pickup::OnTriggerEnter, which hides these two objects and raises the drag to
    // 2.
    Show(bus->_game, true);
    Show(bus->_game2, true);
    career::SetDrag(*this, &bus->Object(), kReleased);
  } else if (first) {
    GetLog().Warning("Game on " + Object().Path() + ": the first station has no bus (_player) to release");
  }
  Show(rccCam, true);
  Show(busCam, false);
}

}  // namespace game
