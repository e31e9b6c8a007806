/*
 * Adds the six road event components to the engine's type registry. RegisterRoadEventTypes is the
 * single entry point, which spares its caller from including each component's header.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/roadevents/ToolPlazaController.h"
#include "game/roadevents/TractorPoint.h"
#include "game/roadevents/TrainsController.h"
#include "game/roadevents/gateopen.h"
#include "game/roadevents/move.h"
#include "game/roadevents/policeman.h"

namespace game {

void RegisterRoadEventTypes() {
  engine::Types().Add<ToolPlazaController>();
  engine::Types().Add<TrainsController>();
  engine::Types().Add<policeman>();
  engine::Types().Add<move>();
  engine::Types().Add<TractorPoint>();
  engine::Types().Add<gateopen>();
}

}  // namespace game
