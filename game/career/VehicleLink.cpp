/*
 * Hands the vehicle system the address of the shared flag, not its value at the time of the call.
 */
#include "game/career/VehicleLink.h"

#include "game/state/Shared.h"
#include "packages/vehicle/VehicleSystem.h"

namespace game {

void ConnectVehicle(engine::Runtime& runtime) {
  packages::VehicleSystem::Of(runtime).SetEngineStartFlag(&Shared(runtime).ControlButton.enginestart);
}

}  // namespace game
