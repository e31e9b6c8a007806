#pragma once
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

// A rectangle of a texture drawn by images and sprite renderers.
class Sprite : public Asset {
public:
  static constexpr std::string_view kAssetType = "Sprite";
  std::string_view AssetType() const override { return kAssetType; }

  Texture* texture = nullptr;
  // Region in texture pixels, origin top left; zero size means the whole texture.
  float x = 0, y = 0, w = 0, h = 0;
};

}  // namespace engine
