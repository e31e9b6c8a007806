#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound: its length is what the game observes; samples are there for a real device.
class SoundClip : public Asset {
public:
  static constexpr std::string_view kAssetType = "SoundClip";
  std::string_view AssetType() const override { return kAssetType; }

  float length = 0;  // seconds
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;  // mono
  std::string source;
  // A clip read without its samples (a run with no sound device needs only its length): its
  // file, for a device that plays it to decode (LoadSound).
  std::shared_ptr<const std::vector<std::uint8_t>> undecoded;
};

}  // namespace engine
