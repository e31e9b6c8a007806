/*
 * Adds the gallery picker to the engine's type registry.
 */
#include "engine/core/Fields.h"
#include "packages/PackageTypes.h"
#include "packages/gallery/GalleryPicker.h"

namespace packages {

void RegisterGalleryTypes() { engine::Types().Add<GalleryPicker>(); }

}  // namespace packages
