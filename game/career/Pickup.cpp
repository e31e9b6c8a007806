/*
 * Takes a station from the bus's arrival to boarding. The trigger readies the stop and registers
 * the station with the door controller, whose DoorOpen later calls EnterPassengers. That call
 * restarts the shared count, sets the passengers walking and switches the station off. The counts
 * are shared between stations, so they hold the figures of the station that wrote them last.
 */
#include "game/career/Pickup.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "game/career/CareerUtil.h"
#include "game/career/ControlButton.h"
#include "game/career/Game.h"
#include "game/career/PlayerControl.h"
#include "game/state/Shared.h"
#include "packages/waypoints/WaypointMover.h"

namespace game {

using career::Show;

void Pickup::Describe(engine::TypeBuilder<Pickup>& t) {
  t.Field("Passenger", &Pickup::Passenger)
      .Field("_player", &Pickup::_player)
      .Field("Bus", &Pickup::Bus)
      .Field("hidesprit", &Pickup::hidesprit)
      .Field("droppoint", &Pickup::droppoint)
      .Op("EnterPassengers", &Pickup::EnterPassengers);
}

void Pickup::Start() {
  PickupStatics& counts = Shared(*this).Pickup;
  counts.num = 0;
  counts.totalPassenger = static_cast<int>(Passenger.size());
}

void Pickup::OnTriggerEnter(engine::BoxVolume& other) {
  if (!other.Object().CompareTag("Player")) return;
  if (LevelResultShown(*this)) return;  // no boarding over the result
  // 1.
  if (_player) {
    Show(_player->_game, false);
    Show(_player->_game2, false);
  }
  // 2.
  if (Bus) {
    Show(Bus->doorBuuton, true);
    // DoorOpen boards the station registered here; without this it would turn to the level's own
    // entry.
    Bus->Arrived(*this);
  }
  // 3.
  career::SetDrag(*this, &other.Object(), 2);
  // 4.
  for (engine::SceneObject* o : hidesprit) Show(o, false);
  // 5.
  Show(droppoint, true);
}

void Pickup::EnterPassengers() {
  // Later stations of a level started with the scene too: the count is this station's from here.
  PickupStatics& counts = Shared(*this).Pickup;
  // Dashboard takes this drop as a new starting mark and keeps the passengers already on board.
  counts.num = 0;
  counts.totalPassenger = static_cast<int>(Passenger.size());
  for (engine::SceneObject* passenger : Passenger) {
    if (!passenger) continue;
    if (auto* walk = passenger->Get<engine::AnimationController>()) walk->SetBool("Walk", true);
    // The flag above only sets the animation; the mover waits disabled in the scene, and enabling
    // it starts the walk.
    if (auto* mover = passenger->Get<packages::WaypointMover>())
      mover->SetEnabled(true);
    else
      GetLog().Warning("Pickup: passenger " + passenger->Path() + " has no waypoint mover to walk with");
  }
  Object().SetActive(false);
}

}  // namespace game
