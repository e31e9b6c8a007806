/*
 * Adds the three service components to the engine's type registry, all in a single call without
 * arguments.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/services/ADManager.h"
#include "game/services/BannerAds.h"
#include "game/services/ShareAndRate.h"

namespace game {

void RegisterServicesTypes() {
  engine::Types().Add<ADManager>();
  engine::Types().Add<BannerAds>();
  engine::Types().Add<ShareAndRate>();
}

}  // namespace game
