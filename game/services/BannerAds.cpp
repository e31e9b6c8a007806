#include "game/services/BannerAds.h"

#include "game/services/ADManager.h"

namespace game {

void BannerAds::OnEnable() {
  // Each request looks the manager up afresh and is skipped when there is none.
  if (ADManager* ads = ADManager::Instance(GetRuntime())) ads->ShowBannerTopLeft();
  if (ADManager* ads = ADManager::Instance(GetRuntime())) ads->ShowBannerTopRight();
  if (ADManager* ads = ADManager::Instance(GetRuntime())) ads->ShowInterstitial();
}

}  // namespace game
