#include "packages/PackageTypes.h"

namespace packages {

void RegisterMinimapTypes() {}

}  // namespace packages
