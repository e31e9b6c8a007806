#include "packages/PackageTypes.h"

namespace packages {

void RegisterShareTypes() {}

}  // namespace packages
