// WAV bytes read as a sound clip is.
#include <vector>

#include "engine/audio/Wav.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  engine::SoundClip clip;
  engine::LoadWav(bytes, clip);
  return 0;
}
