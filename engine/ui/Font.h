#pragma once
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine {

// A typeface for labels; the renderer rasterises it from the file.
class Font : public Asset {
public:
  static constexpr std::string_view kAssetType = "Font";
  std::string_view AssetType() const override { return kAssetType; }

  std::string source;  // a TrueType file
};

}  // namespace engine
