/*
 * Adds the four parking components to the engine's type registry, so the caller needs only
 * RegisterParkingTypes and none of their headers.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/parking/GamePlayParking.h"
#include "game/parking/ParkingPoint.h"
#include "game/parking/PlayerParking.h"
#include "game/parking/trigger_park.h"

namespace game {

void RegisterParkingTypes() {
  engine::Types().Add<GamePlayParking>();
  engine::Types().Add<PlayerParking>();
  engine::Types().Add<trigger_park>();
  engine::Types().Add<ParkingPoint>();
}

}  // namespace game
