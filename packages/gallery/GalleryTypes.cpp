#include "packages/PackageTypes.h"

namespace packages {

void RegisterGalleryTypes() {}

}  // namespace packages
