/*
 * Adds the lane, car and spawner types to the engine's type registry, with one call for each.
 */
#include "engine/core/Fields.h"
#include "packages/PackageTypes.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/traffic/TrafficLane.h"
#include "packages/traffic/TrafficSpawner.h"

namespace packages {

void RegisterTrafficTypes() {
  engine::Types().Add<TrafficLane>();
  engine::Types().Add<TrafficCar>();
  engine::Types().Add<TrafficSpawner>();
}

}  // namespace packages
