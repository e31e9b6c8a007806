#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks): how the avatar photo's PNG
// is kept as text in the preference store.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Strict: the length is a multiple of four, only alphabet characters, padding only at the end,
// unused bits zero, no whitespace. Anything else gives nothing.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
