/*
 * Adds the waypoint mover to the engine's registry of component types.
 */
#include "engine/core/Fields.h"
#include "packages/PackageTypes.h"
#include "packages/waypoints/WaypointMover.h"

namespace packages {

void RegisterWaypointsTypes() { engine::Types().Add<WaypointMover>(); }

}  // namespace packages
