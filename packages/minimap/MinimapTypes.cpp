/*
 * Registers the minimap and its roads with the engine so both types are known.
 */
#include "engine/core/Fields.h"
#include "packages/PackageTypes.h"
#include "packages/minimap/MapRoad.h"
#include "packages/minimap/MiniMap.h"

namespace packages {

void RegisterMinimapTypes() {
  engine::Types().Add<MiniMap>();
  engine::Types().Add<MapRoad>();
}

}  // namespace packages
