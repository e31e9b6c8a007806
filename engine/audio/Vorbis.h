#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

// Reads an Ogg Vorbis file, mono or stereo, into `out` as mono 16-bit samples, with its sample
// rate and length. Returns empty on success; otherwise what is wrong with the bytes, and `out`
// is left as it was. Any bytes are safe to pass: memory is bounded whatever the file claims.
std::string LoadVorbis(const std::vector<std::uint8_t>& bytes, SoundClip& out);

// The same checks of pages and headers, but only the rate and length are read (from the
// identification header and the last page): no samples are decoded and `out.samples` is empty.
std::string ReadVorbisLength(const std::vector<std::uint8_t>& bytes, SoundClip& out);

// The longest sound read, in samples: ten minutes at 48 kHz.
inline constexpr std::uint64_t kMaxSoundSamples = 48000ull * 600;

}  // namespace engine
