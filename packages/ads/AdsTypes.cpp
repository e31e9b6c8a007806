#include "packages/PackageTypes.h"

namespace packages {

void RegisterAdsTypes() {}

}  // namespace packages
