#pragma once
// Picture files in and out: PNG and JPEG decode into a texture, PNG encode of a texture. The
// avatar photo travels through here (picked file -> texture -> PNG -> Base64 in the store).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Largest picture accepted, checked from the header before decoding, so that a small hostile
// file cannot ask for gigabytes or seconds: what a phone decodes (a 12-megapixel photo passes).
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 4096LL * 4096LL;
inline constexpr std::size_t kMaxImageFileBytes = 256u * 1024u * 1024u;

// Decodes PNG or JPEG bytes into `out` (RGBA, rows top to bottom). With `maxDimension` > 0 a
// larger picture is scaled down, keeping its aspect, so that its longer side is maxDimension.
// Returns an empty string on success, otherwise why the bytes are not a usable picture; `out`
// is then left as it was. Any bytes are safe to pass.
std::string DecodeImage(const std::vector<std::uint8_t>& bytes, Texture& out, int maxDimension = 0);

// A PNG's size from its header, checked as DecodeImage checks it, without decoding a pixel:
// `out` gets the width and height and keeps the bytes for DecodePixels. Other pictures are
// decoded at once. Returns empty on success; otherwise why, and `out` is left as it was.
std::string ReadImageSize(std::vector<std::uint8_t> bytes, Texture& out);

// Decodes the pixels of a texture read by ReadImageSize, once (nothing to do for others).
// Returns empty on success; otherwise why, and the texture stays without pixels.
std::string DecodePixels(Texture& texture);

// The texture as a PNG file; empty when the texture holds no valid picture.
std::vector<std::uint8_t> EncodePng(const Texture& texture);

}  // namespace engine
