#pragma once
// Picture files in and out: PNG and JPEG decode into a texture, PNG encode of a texture. The
// avatar photo travels through here (picked file -> texture -> PNG -> Base64 in the store).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Largest picture accepted, so that a hostile or broken file cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 8192LL * 8192LL;
inline constexpr std::size_t kMaxImageFileBytes = 256u * 1024u * 1024u;

// Decodes PNG or JPEG bytes into `out` (RGBA, rows top to bottom). With `maxDimension` > 0 a
// larger picture is scaled down, keeping its aspect, so that its longer side is maxDimension.
// Returns an empty string on success, otherwise why the bytes are not a usable picture; `out`
// is then left as it was. Any bytes are safe to pass.
std::string DecodeImage(const std::vector<std::uint8_t>& bytes, Texture& out, int maxDimension = 0);

// The texture as a PNG file; empty when the texture holds no valid picture.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

}  // namespace engine
