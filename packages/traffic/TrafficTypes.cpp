#include "packages/PackageTypes.h"

namespace packages {

void RegisterTrafficTypes() {}

}  // namespace packages
