/*
 * Encodes mono float samples as a PCM WAV file in memory, little-endian, as a 44-byte header
 * followed by the sample data. The byte helpers append to one buffer, so the order of the calls is
 * the file layout.
 */
#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/assetgen/Writers.h"

namespace assetgen {

namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }
}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate, int bits) {
  // Any depth other than 8 is written as 16-bit.
  const std::uint32_t bytesPerSample = bits == 8 ? 1 : 2;
  const auto dataSize = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
  const std::uint32_t pad = dataSize & 1;  // chunks are padded to an even size
  const auto rate = static_cast<std::uint32_t>(sampleRate);

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize + pad);
  PutTag(out, "RIFF");
  // Leaves out the 8 bytes of the tag and this field. Three 8-bit samples give 36 + 3 + 1 = 40,
  // while the data chunk's own size stays 3.
  Put32(out, 36 + dataSize + pad);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, rate);
  Put32(out, rate * bytesPerSample);
  Put16(out, bytesPerSample);
  Put16(out, bytesPerSample * 8);
  PutTag(out, "data");
  Put32(out, dataSize);
  for (float s : samples) {
    const float v = std::clamp(s, -1.0f, 1.0f);
    if (bits == 8) {
      // 8-bit WAV is unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
      out.push_back(static_cast<std::uint8_t>(std::lround(v * 127.0f) + 128));
    } else {
      const auto q = static_cast<std::int16_t>(std::lround(v * 32767.0f));
      Put16(out, static_cast<std::uint16_t>(q));
    }
  }
  if (pad) out.push_back(0);
  return out;
}

}  // namespace assetgen
