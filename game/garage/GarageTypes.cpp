/*
 * Adds the garage's five component types to the engine's type registry in one call; a new garage
 * component needs its own Add line here.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/garage/CarSpecs.h"
#include "game/garage/GameplayBusDesign.h"
#include "game/garage/Kestra_RotateAround.h"
#include "game/garage/VehicleSelection.h"
#include "game/garage/store.h"

namespace game {

void RegisterGarageTypes() {
  auto& types = engine::Types();
  types.Add<store>();
  types.Add<VehicleSelection>();
  types.Add<CarSpecs>();
  types.Add<GameplayBusDesign>();
  types.Add<Kestra_RotateAround>();
}

}  // namespace game
