/*
 * Adds the vehicle package's component classes to the engine's type registry, the list by which
 * scene data names the components it places on its objects.
 */
#include "engine/core/Fields.h"
#include "packages/PackageTypes.h"
#include "packages/vehicle/FollowCamera.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/SteeringWheel.h"
#include "packages/vehicle/VehicleButton.h"
#include "packages/vehicle/VehicleController.h"

namespace packages {

void RegisterVehicleTypes() {
  engine::Types().Add<VehicleController>();
  engine::Types().Add<FollowCamera>();
  engine::Types().Add<SteeringWheel>();
  engine::Types().Add<VehicleButton>();
  engine::Types().Add<MobileControls>();
}

}  // namespace packages
