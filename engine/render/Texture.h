#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// An image in memory: RGBA, 8 bits a channel, rows top to bottom.
class Texture : public Asset {
public:
  static constexpr std::string_view kAssetType = "Texture";
  std::string_view AssetType() const override { return kAssetType; }

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
  std::string source;                // file it came from, if any
  // A picture read without its pixels (a run that draws nothing needs only its size): its file,
  // decoded into `pixels` by DecodePixels (Image.h) when something first reads them.
  std::shared_ptr<const std::vector<std::uint8_t>> undecoded;
  // Bumped by code that changes the pixels in place, so that a renderer uploads them again.
  // (Replacing the pixel vector or the size is noticed without it.)
  unsigned revision = 0;
  // A picture that a camera draws into (its targetTexture): `width` x `height` is its size at full
  // quality, and it has no pixels in memory; the renderer keeps them.
  bool renderTarget = false;
};

// The size a camera draws its target at: the target's own size times the renderer's scale (the
// 3D scene's fraction of the window at the quality in play), never below 8 pixels a side.
struct TargetSize {
  int width = 0, height = 0;
};
TargetSize RenderTargetSize(const Texture& target, float scale);

}  // namespace engine
