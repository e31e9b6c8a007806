#include "packages/PackageTypes.h"

namespace packages {

void RegisterWaypointsTypes() {}

}  // namespace packages
