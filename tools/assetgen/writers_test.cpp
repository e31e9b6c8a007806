// The tool's files must read back through the engine's own loaders, sample for sample and
// pixel for pixel.
#include "tools/assetgen/Writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/Wav.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "tools/assetgen/Canvas.h"

namespace {

using assetgen::Canvas;
using assetgen::EncodePng;
using assetgen::EncodeWav;

TEST(AssetgenWav, ReadsBackThroughTheEngine) {
  // An odd number of 8-bit samples needs the pad byte after the data chunk.
  struct Case {
    int bits;
    int rate;
    std::size_t count;
  };
  for (const Case c : {Case{8, 16000, 5}, Case{16, 22050, 4}, Case{8, 11025, 0}}) {
    std::vector<float> samples;
    for (std::size_t i = 0; i < c.count; ++i) samples.push_back(i % 2 ? -1.0f : 0.5f);
    engine::SoundClip clip;
    const std::string why = engine::LoadWav(EncodeWav(samples, c.rate, c.bits), clip);
    ASSERT_EQ(why, "") << c.bits << " bits";
    EXPECT_EQ(clip.sampleRate, c.rate);
    ASSERT_EQ(clip.samples.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      const float expected = samples[i] * 32767.0f;
      EXPECT_NEAR(clip.samples[i], expected, c.bits == 8 ? 260.0f : 1.0f) << c.bits << " bits, sample " << i;
    }
  }
}

TEST(AssetgenPng, ReadsBackThroughTheEngineWithAndWithoutAlpha) {
  Canvas canvas(3, 2);
  canvas.Fill(assetgen::shape::Box(0.5f, 0.5f, 0.5f, 0.5f), assetgen::Hex(0xff0000));        // top left: red
  canvas.Fill(assetgen::shape::Box(2.5f, 1.5f, 0.5f, 0.5f), assetgen::Hex(0x0000ff, 0.5f));  // bottom right
  for (int channels : {3, 4}) {
    engine::Texture texture;
    ASSERT_EQ(engine::DecodeImage(EncodePng(canvas, channels), texture), "");
    ASSERT_EQ(texture.width, 3);
    ASSERT_EQ(texture.height, 2);
    ASSERT_EQ(texture.pixels.size(), 24u);
    const std::vector<std::uint8_t> topLeft(texture.pixels.begin(), texture.pixels.begin() + 4);
    EXPECT_EQ(topLeft, (std::vector<std::uint8_t>{255, 0, 0, 255})) << channels;
    const std::uint8_t* last = &texture.pixels[20];
    EXPECT_EQ(last[2], 255) << channels;
    EXPECT_EQ(last[3], channels == 4 ? 128 : 255) << channels;
    EXPECT_EQ(texture.pixels[7], channels == 4 ? 0 : 255) << "an empty pixel is clear only with alpha";
  }
}

}  // namespace
