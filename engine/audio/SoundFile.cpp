/*
 * Picks a sound decoder by the file's first four bytes. Both entry points share this test, and
 * ReadSoundLength falls back to LoadSound for whatever is not Ogg, so a WAV is loaded in full
 * there.
 */
#include "engine/audio/SoundFile.h"

#include <algorithm>
#include <string_view>

#include "engine/audio/Vorbis.h"
#include "engine/audio/Wav.h"

namespace engine {

namespace {
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view tag) {
  return bytes.size() >= tag.size() && std::equal(tag.begin(), tag.end(), bytes.begin(), [](char t, std::uint8_t b) {
           return static_cast<std::uint8_t>(t) == b;
         });
}
}  // namespace

std::string LoadSound(const std::vector<std::uint8_t>& bytes, SoundClip& out) {
  if (StartsWith(bytes, "OggS")) return LoadVorbis(bytes, out);
  if (StartsWith(bytes, "RIFF")) return LoadWav(bytes, out);
  return "not a sound file: neither WAV (RIFF) nor Ogg Vorbis";
}

std::string ReadSoundLength(std::vector<std::uint8_t> bytes, SoundClip& out) {
  if (!StartsWith(bytes, "OggS")) return LoadSound(bytes, out);
  if (std::string why = ReadVorbisLength(bytes, out); !why.empty()) return why;
  // The bytes are moved only after the headers were read from them, and only on success.
  out.undecoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return {};
}

}  // namespace engine
