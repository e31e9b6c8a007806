// The one place where the tool encodes sound, with libvorbis into an Ogg stream.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/assetgen/Writers.h"

namespace assetgen {

namespace {

// libvorbis's state, released in reverse order of setup whatever happens between.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  bool dspReady = false, blockReady = false, streamReady = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (blockReady) vorbis_block_clear(&block);
    if (dspReady) vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const std::vector<float>& samples, int sampleRate, float quality,
                                       std::uint32_t serial) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 1, sampleRate, quality) != 0)
    throw std::runtime_error("libvorbis cannot encode mono at " + std::to_string(sampleRate) + " Hz, quality " +
                             std::to_string(quality));
  if (vorbis_analysis_init(&e.dsp, &e.info) != 0) throw std::runtime_error("libvorbis cannot start encoding");
  e.dspReady = true;
  vorbis_block_init(&e.dsp, &e.block);
  e.blockReady = true;
  // A fixed serial number and no comments: the same samples always make the same bytes.
  ogg_stream_init(&e.stream, static_cast<int>(serial));
  e.streamReady = true;

  std::vector<std::uint8_t> out;
  ogg_packet id, comments, books;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &books);
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &books);
  ogg_page page;
  while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);  // audio starts on a page of its own

  // Clips are short: all of it goes in at once, then the end of the stream.
  if (!samples.empty()) {
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(samples.size()));
    for (std::size_t i = 0; i < samples.size(); ++i) buffer[0][i] = std::clamp(samples[i], -1.0f, 1.0f);
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(samples.size()));
  }
  vorbis_analysis_wrote(&e.dsp, 0);

  bool ended = false;
  while (!ended && vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
      ogg_stream_packetin(&e.stream, &packet);
      while (!ended && ogg_stream_pageout(&e.stream, &page) != 0) {
        Append(out, page);
        ended = ogg_page_eos(&page) != 0;
      }
    }
  }
  while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
  return out;
}

}  // namespace assetgen
