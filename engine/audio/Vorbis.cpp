/*
 * Checks an Ogg Vorbis file held in memory, then either decodes it to mono 16-bit samples or takes
 * only its rate and length. Both public functions go through ReadHeaders, which walks the pages,
 * verifies their checksums and gathers the first three packets into a Stream, and then parses
 * those packets. The decoder is opened only after that, because the page walk decides how many
 * bytes it may read and how many samples to expect. Each checking step returns an empty string on
 * success and a reason otherwise, and the caller passes the first reason on.
 */
#include "engine/audio/Vorbis.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <string_view>

// Built as StbVorbis.cpp builds it: from memory only.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

constexpr std::uint32_t kMaxVorbisRate = 384000;
// All of the decoder's memory comes from one block of this size, however large the file's
// code books claim to be; the game's clips need about a tenth of it.
constexpr int kDecoderMemory = 2 << 20;
// The fixed part of a page. Its last byte, at offset 26, counts the segment lengths that follow
// it.
constexpr std::size_t kPageHeader = 27;
constexpr std::uint8_t kEndOfStream = 4;

// Builds the value byte by byte, lowest first, so neither the alignment of `p` nor the byte order
// of the machine matters. Four bytes must be readable. The casts come before the shifts because a
// byte promoted to int could overflow when shifted by 24.
std::uint32_t OggU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, taken
// eight bytes a step (every page of every sound is checked when a level loads).
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
// t[0][i] is the checksum of the single byte i, and t[k][i] that of the same byte followed by k
// zero bytes. This lets eight bytes be looked up separately and combined with XOR. The tables are
// worked out at compile time.
constexpr CrcTables kCrcTables = [] {
  CrcTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[0][i] = r;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
  return t;
}();

// Continues a running checksum, so a page may be fed in pieces of any length. The result is the
// same as taking every byte through the last loop; the first loop only gets there faster.
std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t size) {
  const auto& t = kCrcTables;
  for (; size >= 8; p += 8, size -= 8) {
    const std::uint32_t a = crc ^ (static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                   static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
    // The first byte of a step has seven more behind it, hence t[7]; the last has none, hence
    // t[0]. Only the first four bytes are mixed with `crc`, since the register is 32 bits wide.
    crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][p[4]] ^ t[2][p[5]] ^
          t[1][p[6]] ^ t[0][p[7]];
  }
  for (; size > 0; ++p, --size) crc = (crc << 8) ^ t[0][((crc >> 24) ^ *p) & 0xFF];
  return crc;
}

// The checksum field lies at bytes 22 to 25, so the page is summed as 22 bytes, four zeros, and
// the rest from byte 26. `size` must be at least 26 or the subtraction wraps; ReadPages has
// compared it with the header length by then.
std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
  static constexpr std::uint8_t kZeros[4] = {};  // the checksum field counts as zero
  std::uint32_t crc = CrcUpdate(0, page, 22);
  crc = CrcUpdate(crc, kZeros, 4);
  return CrcUpdate(crc, page + 26, size - 26);
}

using Packet = std::vector<std::uint8_t>;

// The first logical stream of the file, checked page by page.
struct Stream {
  std::size_t size = 0;         // bytes up to the end of its last page
  std::uint64_t samples = 0;    // the last page's granule position: the length the stream claims
  std::vector<Packet> headers;  // its first three packets: identification, comments, setup
};

// Stops at the first page flagged as the end of the stream and ignores whatever follows it. On
// success `stream.headers` holds exactly three finished packets, which ReadHeaders relies on when
// it indexes them. On failure `stream` may be partly filled.
std::string ReadPages(const std::vector<std::uint8_t>& bytes, Stream& stream) {
  const std::uint8_t* b = bytes.data();
  std::size_t pos = 0;
  std::uint32_t serial = 0;
  bool packetOpen = false;
  for (int page = 0;; ++page) {
    // Captures `pos` by reference and so names the page being read; `pos` must not advance until
    // that page's checks are done.
    auto at = [&] { return "the Ogg page at byte " + std::to_string(pos); };
    if (pos == bytes.size()) return "the file is cut short: it ends before its last Ogg page";
    // `pos` never passes the end, because a page's full size is compared with the remaining bytes
    // before it is added. The subtractions here therefore cannot wrap.
    if (bytes.size() - pos < kPageHeader) return at() + " is cut short";
    const std::uint8_t* p = b + pos;
    if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S') return at() + " has no OggS capture pattern";
    if (p[4] != 0) return at() + " has unknown version " + std::to_string(p[4]);
    const std::size_t segments = p[26];
    if (bytes.size() - pos < kPageHeader + segments) return at() + " is cut short";
    std::size_t body = 0;
    // At most 255 segments of 255 bytes, so a body is no longer than 65025 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    const std::size_t size = kPageHeader + segments + body;
    if (bytes.size() - pos < size) return at() + " is cut short";
    if (PageCrc(p, size) != OggU32(p + 22)) return at() + " is damaged (its checksum does not match)";
    if (page == 0)
      serial = OggU32(p + 14);
    else if (OggU32(p + 14) != serial)
      return at() + " belongs to another stream (only one is read)";

    // The header packets, joined from their segments: one shorter than 255 bytes ends a packet.
    const std::uint8_t* segment = p + kPageHeader + segments;
    for (std::size_t i = 0; i < segments; ++i) {
      const std::uint8_t length = p[kPageHeader + i];
      // `packetOpen` outlives the page, so a packet continued on the next page keeps growing. A
      // 600-byte packet has the lengths 255, 255, 90; one of 510 bytes has 255, 255, 0, where the
      // zero is what closes it. Once three packets are closed, audio segments are only stepped
      // over.
      if (!packetOpen && stream.headers.size() < 3) stream.headers.emplace_back(), packetOpen = true;
      if (packetOpen) stream.headers.back().insert(stream.headers.back().end(), segment, segment + length);
      if (length < 255) packetOpen = false;
      segment += length;
    }

    pos += size;
    if (p[5] & kEndOfStream) {
      std::uint64_t granule = 0;
      // Stored lowest byte first at bytes 6 to 13, so it is read from the top down.
      for (int i = 7; i >= 0; --i) granule = granule << 8 | p[6 + i];
      stream.size = pos;
      stream.samples = granule;
      if (stream.headers.size() < 3 || packetOpen) return "the stream ends inside its headers";
      return {};
    }
  }
}

// Vorbis packs header fields least significant bit first.
class BitReader {
public:
  explicit BitReader(const Packet& packet) : packet_(packet) {}
  // Returns the next `count` bits, at most 32. At bit 13 a read of 24 gathers bytes 1 to 4, shifts
  // out the 5 bits already used and masks the rest. A read that doesn't fit returns 0, moves to
  // the end and sets a flag that is never cleared, so callers may read on and ask Past() later.
  std::uint32_t Read(int count) {
    const std::size_t total = packet_.size() * 8;
    if (static_cast<std::size_t>(count) > total - bit_) {
      bit_ = total;
      past_ = true;
      return 0;
    }
    // The bytes the field spans at once: the setup header holds thousands of code book lengths.
    const std::size_t first = bit_ / 8, last = (bit_ + static_cast<std::size_t>(count) + 7) / 8;
    std::uint64_t window = 0;
    for (std::size_t k = first; k < last; ++k) window |= static_cast<std::uint64_t>(packet_[k]) << (8 * (k - first));
    const std::uint64_t v = (window >> (bit_ % 8)) & ((std::uint64_t{1} << count) - 1);
    bit_ += static_cast<std::size_t>(count);
    return static_cast<std::uint32_t>(v);
  }
  // Passes over `count` bits, which may be more than the packet holds.
  void Skip(std::uint64_t count) {
    // The position stops at the packet's end instead of passing it, which keeps the subtraction in
    // Read from wrapping.
    if (count > packet_.size() * 8 - std::min(bit_, packet_.size() * 8)) past_ = true;
    bit_ = static_cast<std::size_t>(std::min<std::uint64_t>(bit_ + count, packet_.size() * 8));
  }
  bool Past() const { return past_; }

private:
  // Not a copy: the packet must outlive the reader.
  const Packet& packet_;
  std::size_t bit_ = 0;
  bool past_ = false;
};

// The number of bits needed to write `v`: 0 for 0, 3 for 7, 4 for 8.
int Ilog(std::uint32_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// The size test comes first, so the type byte and the six letters can be read. A packet's own
// fields start at byte 7.
bool IsHeader(const Packet& p, std::uint8_t type) {
  constexpr std::string_view kVorbis = "vorbis";
  return p.size() >= 7 && p[0] == type && std::equal(kVorbis.begin(), kVorbis.end(), p.begin() + 1);
}

std::string CheckIdentification(const Packet& p) {
  if (!IsHeader(p, 1) || p.size() < 30) return "the stream does not start with a Vorbis identification header";
  if (OggU32(&p[7]) != 0) return "Vorbis version " + std::to_string(OggU32(&p[7])) + " is not read";
  const int channels = p[11];
  if (channels != 1 && channels != 2) return std::to_string(channels) + " channels (only mono and stereo are read)";
  const std::uint32_t rate = OggU32(&p[12]);
  if (rate == 0 || rate > kMaxVorbisRate) return "sample rate " + std::to_string(rate) + " is out of range";
  // One byte holds both exponents, the short block in the low half: 0xB8 means blocks of 256 and
  // 2048 samples.
  const int shortBlock = p[28] & 0xF, longBlock = p[28] >> 4;
  if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock)
    return "block sizes 2^" + std::to_string(shortBlock) + " and 2^" + std::to_string(longBlock) + " are invalid";
  return {};
}

// stb_vorbis trusts the lengths in the comment header; they must fit in the packet.
std::string CheckComments(const Packet& p) {
  if (!IsHeader(p, 3)) return "the second packet is not a Vorbis comment header";
  std::size_t pos = 7;
  // Steps over one length-prefixed text. The length is compared with what remains, not added to
  // `pos` first, so a huge value cannot carry the position past the end.
  auto field = [&]() -> bool {
    if (p.size() - pos < 4) return false;
    const std::uint32_t length = OggU32(&p[pos]);
    pos += 4;
    if (length > p.size() - pos) return false;
    pos += length;
    return true;
  };
  if (!field() || p.size() - pos < 4) return "the comment header's vendor text runs past its end";
  const std::uint32_t count = OggU32(&p[pos]);
  pos += 4;
  // Each comment takes at least the four bytes of its length, so 40 remaining bytes can hold no
  // more than 10.
  if (count > (p.size() - pos) / 4) return "the comment header claims " + std::to_string(count) + " comments";
  for (std::uint32_t i = 0; i < count; ++i)
    if (!field()) return "comment " + std::to_string(i) + " runs past the end of the comment header";
  return {};
}

// The code books' sizes, checked the way the reference decoder does: a book's entries times its
// dimensions stay under 2^24, so no table size the decoder works out can overflow.
std::string CheckCodeBooks(const Packet& p) {
  if (!IsHeader(p, 5)) return "the third packet is not a Vorbis setup header";
  const Packet body(p.begin() + 7, p.end());
  BitReader bits(body);
  const std::uint32_t books = bits.Read(8) + 1;
  // Reads past the end give 0 and end the loop on its next test; the cause is then reported once,
  // after the loop.
  for (std::uint32_t k = 0; k < books && !bits.Past(); ++k) {
    auto book = [k] { return "code book " + std::to_string(k); };
    if (bits.Read(24) != 0x564342) return book() + " has no sync pattern";
    const std::uint32_t dimensions = bits.Read(16), entries = bits.Read(24);
    // A number of n bits is below 2^n, so a sum of 24 bits keeps the product below 2^24. 256
    // entries of 8 dimensions need 9 + 4 bits and pass; 65536 of 256 need 17 + 9 and are refused.
    if (Ilog(dimensions) + Ilog(entries) > 24)
      return book() + " is too large (" + std::to_string(entries) + " entries of " + std::to_string(dimensions) +
             " dimensions)";
    if (bits.Read(1)) {  // lengths in order: runs of entries
      bits.Read(5);
      for (std::uint32_t entry = 0; entry < entries && !bits.Past();) {
        // A run's length takes just the bits that the remaining entries need. With 10 left that is
        // 4 bits, which can say up to 15, so the total is checked after each run.
        entry += bits.Read(Ilog(entries - entry));
        if (entry > entries) return book() + " has more lengths than entries";
      }
    } else {
      // In a sparse book one bit tells whether an entry is used, and only used entries carry a
      // 5-bit length.
      const bool sparse = bits.Read(1) != 0;
      for (std::uint32_t entry = 0; entry < entries && !bits.Past(); ++entry)
        if (!sparse || bits.Read(1)) bits.Read(5);
    }
    const std::uint32_t lookup = bits.Read(4);
    if (lookup > 2) return book() + " has unknown lookup type " + std::to_string(lookup);
    if (lookup == 0) continue;
    bits.Skip(64);
    const std::uint32_t valueBits = bits.Read(4) + 1;
    bits.Read(1);
    std::uint64_t values = static_cast<std::uint64_t>(entries) * dimensions;
    if (lookup == 1) {  // the largest v with v^dimensions <= entries
      values = dimensions ? static_cast<std::uint64_t>(std::pow(entries, 1.0 / dimensions)) : 0;
      auto power = [&](std::uint64_t v) {
        std::uint64_t r = 1;
        for (std::uint32_t d = 0; d < dimensions && r <= entries; ++d) r *= v;
        return r;
      };
      while (power(values + 1) <= entries) ++values;
      while (values > 0 && power(values) > entries) --values;
    }
    bits.Skip(values * valueBits);
  }
  if (bits.Past()) return "the setup header ends inside its code books";
  return {};
}

// The texts are worded to follow a prefix and a colon. Running out of memory here means that the
// block of kDecoderMemory bytes is used up.
std::string DecoderError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "its setup needs more memory than a sound may use";
    case VORBIS_feature_not_supported: return "it uses floor type 0, which is not read";
    case VORBIS_unexpected_eof: return "its packets end too early";
    case VORBIS_invalid_setup: return "its setup header is invalid";
    case VORBIS_invalid_stream: return "its audio packets are invalid";
    case VORBIS_invalid_first_page: return "its first page is not a Vorbis header";
    case VORBIS_bad_packet_type: return "its headers are out of order";
    default: return "the Vorbis decoder failed (error " + std::to_string(code) + ")";
  }
}

// The pages and headers, checked; what the decoder is then safe to be given.
std::string ReadHeaders(const std::vector<std::uint8_t>& bytes, Stream& stream) {
  // Must come first: the three packets indexed below exist only once this has succeeded.
  if (std::string why = ReadPages(bytes, stream); !why.empty()) return why;
  // All three checks run before the loop looks at the first result, so each must cope with its
  // packet even when an earlier one is bad. The first failure in packet order is returned.
  for (const std::string& why :
       {CheckIdentification(stream.headers[0]), CheckComments(stream.headers[1]), CheckCodeBooks(stream.headers[2])})
    if (!why.empty()) return why;
  if (stream.size > static_cast<std::size_t>(INT_MAX)) return "the file is too large";
  // Also bounds the buffer that LoadVorbis reserves: 28,800,000 samples of two bytes, or 57.6 MB.
  if (stream.samples > kMaxSoundSamples)
    return "the stream claims " + std::to_string(stream.samples) + " samples; at most " +
           std::to_string(kMaxSoundSamples) + " (10 minutes at 48 kHz) are read";
  return {};
}

}  // namespace

std::string ReadVorbisLength(const std::vector<std::uint8_t>& bytes, SoundClip& out) {
  Stream stream;
  if (std::string why = ReadHeaders(bytes, stream); !why.empty()) return why;
  const std::uint32_t rate = OggU32(&stream.headers[0][12]);
  out.samples.clear();
  out.sampleRate = static_cast<int>(rate);
  // The rate was checked to be above zero. 96000 samples at 48000 Hz give 2 seconds.
  out.length = static_cast<float>(static_cast<double>(stream.samples) / rate);
  return {};
}

std::string LoadVorbis(const std::vector<std::uint8_t>& bytes, SoundClip& out) {
  Stream stream;
  if (std::string why = ReadHeaders(bytes, stream); !why.empty()) return why;

  // Declared before the decoder so that it is destroyed after it; stb_vorbis_close still uses the
  // decoder, which lives in this block.
  const auto memory = std::make_unique<char[]>(kDecoderMemory);
  const stb_vorbis_alloc arena{memory.get(), kDecoderMemory};
  int error = 0;
  const std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> decoder(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(stream.size), &error, &arena), stb_vorbis_close);
  if (!decoder) return "not a usable Ogg Vorbis stream: " + DecoderError(error);
  const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());

  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(stream.samples));
  for (;;) {
    int channels = 0;
    float** frame = nullptr;
    const int n = stb_vorbis_get_frame_float(decoder.get(), &channels, &frame);
    // Zero comes both at the end of the audio and on a failure; the error code read after the loop
    // tells them apart.
    if (n <= 0) break;
    // The last page's position is the stream's length; anything decoded past it is dropped.
    const auto keep =
        static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), stream.samples - samples.size()));
    // With 1000 samples claimed and 900 held, a frame of 256 adds 100. Later frames add none but
    // are still decoded.
    for (int i = 0; i < keep; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += frame[c][i];
      // The channels are averaged. Decoded audio can go beyond full scale, so it is clamped before
      // scaling, or the 16-bit cast could wrap. An average of 0.5 becomes 16384.
      const float v = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
      samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
    }
  }
  // Tested before the sample count, because a decoding failure usually leaves too few samples as
  // well and this reason says more.
  if (const int code = stb_vorbis_get_error(decoder.get()); code != VORBIS__no_error)
    return "the audio cannot be decoded: " + DecoderError(code);
  if (samples.size() != stream.samples)
    return "the audio ends after " + std::to_string(samples.size()) + " of the " + std::to_string(stream.samples) +
           " samples the stream claims";

  out.samples = std::move(samples);
  out.sampleRate = static_cast<int>(info.sample_rate);
  out.length = static_cast<float>(static_cast<double>(out.samples.size()) / info.sample_rate);
  return {};
}

}  // namespace engine
