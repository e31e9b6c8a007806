#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Shows the two top banners and an interstitial each time its object is enabled.
class BannerAds : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BannerAds";
  void OnEnable() override;
};

}  // namespace game
