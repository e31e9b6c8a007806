#pragma once
// File encoders for the generated assets: PNG pictures and mono Ogg Vorbis sounds.
#include <cstdint>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The picture as a PNG file; `channels` 3 drops the alpha channel of an opaque picture.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas, int channels);

// Mono samples (-1..1, clipped) as an Ogg Vorbis file at a libvorbis quality (-0.1 smallest, 1 best).
// The stream's serial number is given, so the same samples always make the same bytes.
std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& samples, int sampleRate, float quality,
                                       std::uint32_t serial);

}  // namespace assetgen
