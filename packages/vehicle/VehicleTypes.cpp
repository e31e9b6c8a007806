#include "packages/PackageTypes.h"

namespace packages {

void RegisterVehicleTypes() {}

}  // namespace packages
