#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "packages/ads/DisplayAds.h"

namespace engine {
class Runtime;
}

namespace game {

// The one long-lived ad placement manager: fronts the banner and interstitial service and the
// video service for the whole game. Other components reach it only through Instance() and skip
// their request when it returns none. A finished rewarded video raises the reward flags of the
// shared state; the component that asked pays on its next frame.
class ADManager : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ADManager";
  static void Describe(engine::TypeBuilder<ADManager>& b);

  // The live manager: the registered one, or a live manager found in the loaded scenes (then
  // registered and kept across loads); nullptr when there is none.
  static ADManager* Instance(engine::Runtime& runtime);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowBannerTopLeft();
  void ShowBannerTopRight();
  void ShowBannerBottomLeft();
  void ShowBannerBottomRight();
  void HideBannerTopLeft();
  void HideBannerTopRight();
  void HideBannerBottomLeft();
  void HideBannerBottomRight();
  void ShowBannerSmart();
  void HideBannerSmart();
  void ShowBannerTopLeftLarge();
  void ShowBannerTopRightLarge();
  void ShowBannerBottomLeftLarge();
  void ShowBannerBottomRightLarge();
  void HideBannerTopLeftLarge();
  void HideBannerTopRightLarge();
  void HideBannerBottomLeftLarge();
  void HideBannerBottomRightLarge();
  void ShowInterstitial();
  void DestroyInterstitial();
  void GamePlay();
  void Exit();
  void BackPress();
  void ShowRewarded();
  void RewardedVideoEvent(int result);  // 0 failed, 1 skipped, 2 finished

  // Scene data: use the services' test identifiers.
  bool test = false;

  // The identifiers chosen at start (release or test values from configuration).
  const std::string& BannerTL() const { return bannerTL; }
  const std::string& BannerTR() const { return bannerTR; }
  const std::string& BannerBL() const { return bannerBL; }
  const std::string& BannerBR() const { return bannerBR; }
  const std::string& InterstitialID() const { return interstitialID; }
  const std::string& GameId() const { return gameId; }
  static constexpr int largeBannerWidth = 280;
  static constexpr int largeBannerHeight = 250;

private:
  void Register();
  void KeepSoon();
  engine::Sequence KeepAtFrameEnd();
  std::string Identifier(std::string_view name) const;
  void RequestInterstitial();
  void Banner(packages::BannerView& view, bool show, std::string_view place);

  std::string bannerTL, bannerTR, bannerBL, bannerBR, interstitialID, gameId;
  packages::BannerView bannerViewTopLeft, bannerViewTopRight, bannerViewBottomLeft, bannerViewBottomRight;
  packages::BannerView bannerViewSmart;
  packages::BannerView bannerViewTopLeftLarge, bannerViewTopRightLarge, bannerViewBottomLeftLarge,
      bannerViewBottomRightLarge;
  packages::InterstitialAd interstitial;
  bool registered_ = false;  // the creation step ran
  bool prepared_ = false;    // the start step made the banners and the interstitial
  // Result handlers of videos still playing check this, so a handler never reaches a
  // manager that has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

inline void ADManager::Describe(engine::TypeBuilder<ADManager>& b) {
  b.Field("test", &ADManager::test);
  b.Op("ShowBannerTopLeft", &ADManager::ShowBannerTopLeft)
      .Op("ShowBannerTopRight", &ADManager::ShowBannerTopRight)
      .Op("ShowBannerBottomLeft", &ADManager::ShowBannerBottomLeft)
      .Op("ShowBannerBottomRight", &ADManager::ShowBannerBottomRight)
      .Op("HideBannerTopLeft", &ADManager::HideBannerTopLeft)
      .Op("HideBannerTopRight", &ADManager::HideBannerTopRight)
      .Op("HideBannerBottomLeft", &ADManager::HideBannerBottomLeft)
      .Op("HideBannerBottomRight", &ADManager::HideBannerBottomRight)
      .Op("ShowBannerSmart", &ADManager::ShowBannerSmart)
      .Op("HideBannerSmart", &ADManager::HideBannerSmart)
      .Op("ShowBannerTopLeftLarge", &ADManager::ShowBannerTopLeftLarge)
      .Op("ShowBannerTopRightLarge", &ADManager::ShowBannerTopRightLarge)
      .Op("ShowBannerBottomLeftLarge", &ADManager::ShowBannerBottomLeftLarge)
      .Op("ShowBannerBottomRightLarge", &ADManager::ShowBannerBottomRightLarge)
      .Op("HideBannerTopLeftLarge", &ADManager::HideBannerTopLeftLarge)
      .Op("HideBannerTopRightLarge", &ADManager::HideBannerTopRightLarge)
      .Op("HideBannerBottomLeftLarge", &ADManager::HideBannerBottomLeftLarge)
      .Op("HideBannerBottomRightLarge", &ADManager::HideBannerBottomRightLarge)
      .Op("ShowInterstitial", &ADManager::ShowInterstitial)
      .Op("DestroyInterstitial", &ADManager::DestroyInterstitial)
      .Op("GamePlay", &ADManager::GamePlay)
      .Op("Exit", &ADManager::Exit)
      .Op("BackPress", &ADManager::BackPress)
      .Op("ShowRewarded", &ADManager::ShowRewarded)
      .Op("RewardedVideoEvent", &ADManager::RewardedVideoEvent);
}

}  // namespace game
