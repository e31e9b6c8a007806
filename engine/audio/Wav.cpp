/*
 * Turns a RIFF/WAVE file in memory into mono 16-bit samples. LoadWav walks the chunks once, noting
 * the format fields and where the sample data lies, and judges most of them only after the walk,
 * so the two chunks may come in either order. The samples are then converted into a local buffer
 * that is moved out at the end.
 */
#include "engine/audio/Wav.h"

#include <cstddef>
#include <string_view>

namespace engine {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Compares exactly four bytes, so `tag` must have four characters.
bool Tag(const std::uint8_t* p, std::string_view tag) {
  for (std::size_t i = 0; i < 4; ++i)
    if (p[i] != static_cast<std::uint8_t>(tag[i])) return false;
  return true;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint32_t kMaxRate = 384000;

}  // namespace

std::string LoadWav(const std::vector<std::uint8_t>& bytes, SoundClip& out) {
  const std::uint8_t* b = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 12) return "not a WAV file: " + std::to_string(size) + " bytes is too short for a RIFF header";
  if (!Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) return "not a WAV file: no RIFF/WAVE header";

  bool haveFormat = false;
  std::uint16_t channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;

  std::size_t pos = 12;
  while (size - pos >= 8) {
    const std::uint8_t* chunk = b + pos;
    const std::size_t chunkSize = U32(chunk + 4);
    const std::size_t body = pos + 8;
    // The loop condition leaves room for the chunk's eight header bytes, so `body` is at most
    // `size` and the subtraction cannot wrap.
    if (chunkSize > size - body) {
      return "the " + std::string(reinterpret_cast<const char*>(chunk), 4) + " chunk claims " +
             std::to_string(chunkSize) + " bytes but only " + std::to_string(size - body) + " remain";
    }
    if (Tag(chunk, "fmt ")) {
      if (chunkSize < 16) return "the fmt chunk is too short (" + std::to_string(chunkSize) + " bytes)";
      const std::uint8_t* f = b + body;
      std::uint16_t format = U16(f);
      if (format == kExtensible && chunkSize >= 26) format = U16(f + 24);  // the sub-format's first code
      if (format != kPcm) return "unsupported WAV encoding " + std::to_string(format) + " (only PCM is read)";
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      haveFormat = true;
    } else if (Tag(chunk, "data") && !data) {
      // The first data chunk wins. An empty one still sets the pointer, and the clip then has no
      // samples.
      data = b + body;
      dataSize = chunkSize;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    // The last chunk may lack its padding byte. `pos` is then one past the end, and the loop's
    // `size - pos` would wrap.
    if (pos > size) break;
  }

  if (!haveFormat) return "the WAV file has no fmt chunk";
  if (!data) return "the WAV file has no data chunk";
  if (channels != 1 && channels != 2) return std::to_string(channels) + " channels (only mono and stereo are read)";
  if (bits != 8 && bits != 16) return std::to_string(bits) + "-bit samples (only 8 and 16 bits are read)";
  if (rate == 0 || rate > kMaxRate) return "sample rate " + std::to_string(rate) + " is out of range";
  // Between 1 and 4 after the checks above, so the division below is never by zero.
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8u);
  if (blockAlign != frameBytes)
    return "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
           " channels of " + std::to_string(bits) + " bits";

  // A trailing partial frame is dropped.
  const std::size_t frames = dataSize / frameBytes;
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* s = data + i * frameBytes;
    int sum = 0;
    for (std::size_t c = 0; c < channels; ++c) {
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512. 16-bit samples are signed already.
      if (bits == 8)
        sum += (static_cast<int>(s[c]) - 128) * 256;
      else
        sum += static_cast<std::int16_t>(U16(s + 2 * c));
    }
    // The average fits 16 bits again. `channels` promotes to int, so the division stays signed and
    // rounds toward zero: -3 over two channels gives -1.
    samples[i] = static_cast<std::int16_t>(sum / channels);
  }

  out.samples = std::move(samples);
  out.sampleRate = static_cast<int>(rate);
  out.length = static_cast<float>(static_cast<double>(frames) / rate);
  return {};
}

}  // namespace engine
