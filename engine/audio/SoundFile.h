#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

// Reads a sound file of either kind the game ships, told apart by its first bytes: RIFF/WAVE
// PCM or Ogg Vorbis. Returns empty on success; otherwise what is wrong, and `out` is unchanged.
std::string LoadSound(const std::vector<std::uint8_t>& bytes, SoundClip& out);

// The same, for a run that needs only the length: an Ogg Vorbis file's rate and length come
// from its headers, nothing is decoded, and the clip keeps the file in `undecoded`.
std::string ReadSoundLength(std::vector<std::uint8_t> bytes, SoundClip& out);

}  // namespace engine
