#pragma once
// File encoders for the generated assets: PNG pictures and mono PCM WAV sounds.
#include <cstdint>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The picture as a PNG file; `channels` 3 drops the alpha channel of an opaque picture.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int channels);

// Mono samples (-1..1, clipped) as a PCM WAV file of 8 or 16 bits a sample.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate, int bits);

}  // namespace assetgen
