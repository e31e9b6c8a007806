#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

// Reads a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo, into `out` as mono 16-bit
// samples, with its sample rate and length. Returns empty on success; otherwise what is
// wrong with the bytes, and `out` is left as it was. Any bytes are safe to pass.
std::string LoadWav(const std::vector<std::uint8_t>& bytes, SoundClip& out);

}  // namespace engine
