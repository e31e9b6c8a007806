#pragma once
#include <string>
#include <vector>

#include "packages/ads/AdTypes.h"

namespace packages {

class DisplayAds;

// A banner made by the display service. A handle: copies name the same banner; a default one
// names none and ignores every call.
class BannerView {
public:
  BannerView() = default;
  bool Valid() const { return service_ != nullptr && id_ != 0; }
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();  // the banner is gone; this handle names none afterwards

private:
  friend class DisplayAds;
  BannerView(DisplayAds* service, int id) : service_(service), id_(id) {}
  DisplayAds* service_ = nullptr;
  int id_ = 0;
};

// An interstitial made by the display service: loaded once, shown at most once.
class InterstitialAd {
public:
  InterstitialAd() = default;
  bool Valid() const { return service_ != nullptr && id_ != 0; }
  void LoadAd(const AdRequest& request);
  bool IsLoaded();
  void Show();
  void Destroy();

private:
  friend class DisplayAds;
  InterstitialAd(DisplayAds* service, int id) : service_(service), id_(id) {}
  DisplayAds* service_ = nullptr;
  int id_ = 0;
};

// The first advertising service: banners at named places and sizes, and interstitials.
// Simulated: loads finish after the configured delay, nothing reaches a network.
class DisplayAds {
public:
  explicit DisplayAds(AdContext& context) : context_(context) {}
  DisplayAds(const DisplayAds&) = delete;
  DisplayAds& operator=(const DisplayAds&) = delete;

  void Initialize(const std::string& appId);
  bool Initialized() const { return initialized_; }

  BannerView CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
  InterstitialAd CreateInterstitial(const std::string& unitId);

  enum class LoadState { NotLoaded, Loading, Loaded, Failed };
  struct Banner {
    int id = 0;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    LoadState state = LoadState::NotLoaded;
    double loadLeft = 0;
    bool visible = false;  // shown; drawn once it has loaded
    bool hasAd = false;    // a load has succeeded: there is something to draw
    bool Drawn() const { return visible && hasAd; }
  };
  struct Interstitial {
    int id = 0;
    std::string unitId;
    LoadState state = LoadState::NotLoaded;
    double loadLeft = 0;
    bool used = false;  // shown once already
  };

  const std::vector<Banner>& Banners() const { return banners_; }
  const std::vector<Interstitial>& Interstitials() const { return interstitials_; }
  // The interstitial on screen, or none; it closes by itself after the configured time.
  bool InterstitialShowing() const { return showing_; }
  const std::string& ShowingUnit() const { return showingUnit_; }
  void CloseInterstitial();  // the player closes it now

  void Advance(double seconds);

private:
  friend class BannerView;
  friend class InterstitialAd;

  Banner* FindBanner(int id);
  Interstitial* FindInterstitial(int id);
  static std::string Where(const Banner& b);
  void LoadBanner(int id);
  void SetBannerVisible(int id, bool visible);
  void DestroyBanner(int id);
  void LoadInterstitial(int id);
  bool InterstitialLoaded(int id);
  void ShowInterstitial(int id);
  void DestroyInterstitial(int id);

  AdContext& context_;
  bool initialized_ = false;
  int nextId_ = 1;
  std::vector<Banner> banners_;
  std::vector<Interstitial> interstitials_;
  bool showing_ = false;
  double showLeft_ = 0;
  std::string showingUnit_;
};

}  // namespace packages
