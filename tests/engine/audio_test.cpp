// Sound players on the null device: clip ends observed headless, loops, pause, one-shots,
// disabling, the listener volume, and reading WAV and Ogg Vorbis files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/Listener.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundFile.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/audio/Vorbis.h"
#include "engine/audio/Wav.h"
#include "tests/support/Harness.h"

using engine::SoundClip;
using engine::SoundPlayer;
using testing_support::Harness;

namespace {

class AudioTest : public ::testing::Test {
protected:
  SoundClip& Clip(const char* name, float length) {
    auto& c = h.Rt().GetAssets().Add<SoundClip>(name);
    c.length = length;
    return c;
  }
  SoundPlayer& Player(const char* path, SoundClip* clip) {
    auto& p = h.Add<SoundPlayer>(path);
    p.clip = clip;
    return p;
  }
  engine::Listener& Listener() { return engine::Listener::Of(h.Rt()); }

  Harness h;
};

TEST_F(AudioTest, AClipEndsByItselfOnUnscaledTime) {
  SoundPlayer& p = Player("Radio", &Clip("line", 1.0f));
  h.Time().timeScale = 0.01f;  // the pause does not hold real sound
  p.Play();
  EXPECT_TRUE(p.IsPlaying());
  h.Seconds(0.5);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_NEAR(p.time(), 0.5, 1e-3);
  h.Seconds(0.55);
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.time(), 0);
  EXPECT_EQ(p.clip->name, "line");  // the clip stays in the player
}

TEST_F(AudioTest, ALoopKeepsPlayingUntilLoopIsCleared) {
  SoundPlayer& p = Player("Music", &Clip("track", 1.0f));
  p.loop = true;
  p.Play();
  h.Seconds(2.5);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_NEAR(p.time(), 0.5, 1e-3);
  p.loop = false;  // finishes the cycle it is in
  h.Seconds(0.4);
  EXPECT_TRUE(p.IsPlaying());
  h.Seconds(0.2);
  EXPECT_FALSE(p.IsPlaying());
}

TEST_F(AudioTest, PauseAndUnPauseKeepThePosition) {
  SoundPlayer& p = Player("Radio", &Clip("track", 2.0f));
  p.Play();
  h.Seconds(0.3);
  p.Pause();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_TRUE(p.IsPaused());
  h.Seconds(5);  // longer than the clip: a paused voice does not end
  EXPECT_NEAR(p.time(), 0.3, 1e-3);
  p.UnPause();
  EXPECT_TRUE(p.IsPlaying());
  h.Seconds(0.2);
  EXPECT_NEAR(p.time(), 0.5, 1e-3);

  p.Play();  // plays again from the start, in place of the voice that played
  EXPECT_NEAR(p.time(), 0, 1e-6);
  EXPECT_EQ(static_cast<engine::NullAudioDevice&>(Listener().Device()).VoiceCount(), 1u);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.time(), 0);
}

TEST_F(AudioTest, OneShotsOverlapWithoutTouchingTheMainVoice) {
  SoundClip& music = Clip("music", 10.0f);
  SoundClip& thunder = Clip("thunder", 1.0f);
  SoundPlayer& p = Player("Sky", &music);
  p.PlayOneShot(&thunder);
  p.PlayOneShot(&thunder, 0.5f);
  EXPECT_EQ(p.OneShotCount(), 2);
  EXPECT_FALSE(p.IsPlaying());  // only the main voice counts
  EXPECT_EQ(p.clip, &music);

  p.Play();
  h.Seconds(1.1);
  EXPECT_EQ(p.OneShotCount(), 0);  // both ended; the music plays on
  EXPECT_TRUE(p.IsPlaying());

  for (std::size_t i = 0; i < SoundPlayer::kMaxOneShots + 4; ++i) p.PlayOneShot(&thunder);
  EXPECT_EQ(p.OneShotCount(), static_cast<int>(SoundPlayer::kMaxOneShots));
  EXPECT_EQ(p.OneShotsPlayed(), static_cast<int>(SoundPlayer::kMaxOneShots) + 6) << "every one started counts";
  p.Stop();  // silences every voice of the player
  EXPECT_EQ(p.OneShotCount(), 0);
  EXPECT_FALSE(p.IsPlaying());
  p.PlayOneShot(nullptr);
  EXPECT_TRUE(h.Log().Contains("one-shot without a clip"));
  EXPECT_EQ(p.OneShotsPlayed(), static_cast<int>(SoundPlayer::kMaxOneShots) + 6) << "a one-shot that did not start";
}

TEST_F(AudioTest, DisablingOrDeactivatingStopsAndADisabledPlayerDoesNotPlay) {
  SoundClip& clip = Clip("track", 5.0f);
  SoundPlayer& p = Player("Cab/Radio", &clip);
  p.loop = true;
  p.Play();
  p.PlayOneShot(&clip);
  h.Seconds(1);
  p.SetEnabled(false);  // the radio's pause button
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.OneShotCount(), 0);
  p.Play();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_TRUE(h.Log().Contains("is disabled and cannot play"));

  p.SetEnabled(true);
  EXPECT_FALSE(p.IsPlaying());  // enabling does not resume
  p.Play();
  h.Find("Cab").SetActive(false);
  EXPECT_FALSE(p.IsPlaying());

  // playOnAwake plays when the player is enabled.
  p.playOnAwake = true;
  h.Find("Cab").SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
}

TEST_F(AudioTest, ListenerVolumeMutesEveryPlayerAndVolumesStayInRange) {
  SoundPlayer& music = Player("Music", &Clip("track", 5.0f));
  SoundPlayer& horn = Player("Horn", &Clip("horn", 5.0f));
  music.volume = 0.2f;
  music.Play();
  horn.Play();
  h.Frame();
  auto& device = static_cast<engine::NullAudioDevice&>(Listener().Device());
  EXPECT_FLOAT_EQ(music.EffectiveVolume(), 0.2f);
  EXPECT_FLOAT_EQ(device.MasterGain(), 1);

  Listener().volume = 0;  // the pause panel
  h.Frame();
  EXPECT_EQ(music.EffectiveVolume(), 0);
  EXPECT_EQ(horn.EffectiveVolume(), 0);
  EXPECT_EQ(device.MasterGain(), 0);
  EXPECT_TRUE(music.IsPlaying());  // muted, not stopped

  Listener().volume = 1;
  horn.mute = true;
  struct Case {
    float set, kept;
  };
  for (Case c : {Case{1.5f, 1}, Case{-1, 0}, Case{NAN, 0}, Case{0.3f, 0.3f}}) {
    music.volume = c.set;
    h.Frame();
    EXPECT_FLOAT_EQ(music.volume, c.kept) << c.set;
    EXPECT_FLOAT_EQ(music.EffectiveVolume(), c.kept) << c.set;
  }
  EXPECT_EQ(horn.EffectiveVolume(), 0);
  EXPECT_TRUE(horn.IsPlaying());

  // The listener volume belongs to the run, not to a scene.
  Listener().volume = 0.5f;
  h.DefineScene("Next", [](engine::Scene&) {});
  h.Load("Next");
  EXPECT_FLOAT_EQ(Listener().volume, 0.5f);
}

TEST(SoundTypes, AreLoadableByName) {
  Harness h;
  const engine::TypeInfo* type = engine::Types().Find("SoundPlayer");
  ASSERT_NE(type, nullptr);
  for (const char* f : {"clip", "loop", "volume", "playOnAwake", "mute"}) EXPECT_NE(type->Field(f), nullptr) << f;
  EXPECT_NE(engine::Types().Find("AnimationController"), nullptr);
}

// A RIFF/WAVE file of 16- or 8-bit PCM with the given interleaved samples.
std::vector<std::uint8_t> Wav(int channels, int bits, int rate, const std::vector<int>& samples) {
  std::vector<std::uint8_t> b;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const std::uint32_t bytesPer = static_cast<std::uint32_t>(bits / 8);
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size()) * bytesPer;
  tag("RIFF");
  u32(4 + 8 + 16 + 8 + 8 + dataSize);
  tag("WAVE");
  tag("LIST");  // a chunk the reader must skip
  u32(0);
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<std::uint32_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * bytesPer);
  u16(static_cast<std::uint32_t>(channels) * bytesPer);
  u16(static_cast<std::uint32_t>(bits));
  tag("data");
  u32(dataSize);
  for (int s : samples) {
    if (bits == 8)
      b.push_back(static_cast<std::uint8_t>(s));
    else
      u16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s))));
  }
  return b;
}

TEST(Wav, ReadsPcmToMonoWithItsLength) {
  SoundClip clip;
  // Stereo 16-bit: each frame is averaged.
  std::vector<int> stereo;
  for (int i = 0; i < 4000; ++i) {
    stereo.push_back(1000);
    stereo.push_back(-3000);
  }
  ASSERT_EQ(engine::LoadWav(Wav(2, 16, 8000, stereo), clip), "");
  EXPECT_EQ(clip.sampleRate, 8000);
  EXPECT_FLOAT_EQ(clip.length, 0.5f);
  ASSERT_EQ(clip.samples.size(), 4000u);
  EXPECT_EQ(clip.samples[0], -1000);

  // Mono 8-bit: unsigned around 128.
  ASSERT_EQ(engine::LoadWav(Wav(1, 8, 11025, {128, 255, 0}), clip), "");
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
  EXPECT_EQ(clip.sampleRate, 11025);
}

TEST(Wav, BadBytesGiveAClearErrorAndChangeNothing) {
  const std::vector<std::uint8_t> good = Wav(1, 16, 8000, std::vector<int>(100, 7));
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> b = good;
    for (std::size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
  };
  // Offsets into the file made by Wav(): the fmt body at 28, the data chunk at 44.
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {{}, "not a WAV file"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file: no RIFF/WAVE header"},
      {with(28, {3, 0}), "unsupported WAV encoding 3"},
      {with(30, {6, 0}), "6 channels"},
      {with(42, {24, 0}), "24-bit samples"},
      {with(32, {0, 0, 0, 0}), "sample rate 0"},
      {with(48, {0xFF, 0xFF, 0xFF, 0x7F}), "the data chunk claims"},
      {with(44, {'j', 'u', 'n', 'k'}), "has no data chunk"},
  };
  for (const Case& c : cases) {
    SoundClip clip;
    clip.length = 3;
    const std::string error = engine::LoadWav(c.bytes, clip);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(clip.length, 3);
    EXPECT_TRUE(clip.samples.empty());
  }

  // Any bytes at all: truncations and random damage of a good file, and noise.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> b = good;
    if (round % 3 == 0)
      b.resize(rng() % (good.size() + 1));
    else if (round % 3 == 1)
      b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    else
      b = std::vector<std::uint8_t>(rng() % 64, static_cast<std::uint8_t>(rng()));
    SoundClip clip;
    const std::string error = engine::LoadWav(b, clip);
    if (error.empty()) {
      EXPECT_LE(clip.samples.size() * 2, b.size());
    }
  }
}

// ---- Ogg Vorbis -------------------------------------------------------------------------

// One of the game's own clips, made by the asset generator.
std::vector<std::uint8_t> GameClip(const char* name) {
  const char* source = std::getenv("BUSLINE_SOURCE_DIR");
  const std::filesystem::path dir = source ? source : ".";
  std::ifstream in(dir / "content/generated/sounds" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ogg pages carry a checksum; a test that edits a page writes it again, so the edit reaches the
// decoder. Stops at the first page it cannot walk.
void Reseal(std::vector<std::uint8_t>& b) {
  for (std::size_t pos = 0; b.size() - pos >= 27 && b[pos] == 'O';) {
    std::size_t size = 27 + b[pos + 26];
    if (b.size() - pos < size) return;
    for (std::size_t i = 0; i < b[pos + 26]; ++i) size += b[pos + 27 + i];
    if (b.size() - pos < size) return;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
      crc ^= static_cast<std::uint32_t>(i >= 22 && i < 26 ? 0 : b[pos + i]) << 24;
      for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) b[pos + 22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    pos += size;
  }
}

// Where the last page starts.
std::size_t LastPage(const std::vector<std::uint8_t>& b) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < b.size();) {
    last = pos;
    std::size_t size = 27u + b[pos + 26];
    for (std::size_t i = 0; i < b[pos + 26]; ++i) size += b[pos + 27 + i];
    pos += size;
  }
  return last;
}

TEST(Vorbis, ReadsTheGameClipsToMonoAtTheirRate) {
  const std::vector<std::uint8_t> coin = GameClip("Coin.ogg");
  ASSERT_FALSE(coin.empty()) << "run from the source tree or set BUSLINE_SOURCE_DIR";
  SoundClip clip;
  ASSERT_EQ(engine::LoadSound(coin, clip), "");
  EXPECT_EQ(clip.sampleRate, 16000);
  EXPECT_NEAR(clip.length, 0.51f, 0.02f);  // two notes and a tail
  EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(std::lround(clip.length * 16000)));
  int loudest = 0;
  for (std::int16_t s : clip.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  EXPECT_GT(loudest, 32767 / 2) << "a coin is heard";

  // A run without a sound device reads the length from the headers and keeps the file.
  SoundClip header;
  ASSERT_EQ(engine::ReadSoundLength(coin, header), "");
  EXPECT_EQ(header.sampleRate, clip.sampleRate);
  EXPECT_EQ(header.length, clip.length);
  EXPECT_TRUE(header.samples.empty());
  ASSERT_TRUE(header.undecoded);
  SoundClip later;
  ASSERT_EQ(engine::LoadSound(*header.undecoded, later), "");
  EXPECT_EQ(later.samples, clip.samples);

  // The WAV reader still answers for RIFF files, and anything else is neither.
  ASSERT_EQ(engine::LoadSound(Wav(1, 16, 8000, {1, 2, 3}), clip), "");
  EXPECT_EQ(clip.samples.size(), 3u);
  EXPECT_EQ(engine::LoadSound({'I', 'D', '3', 4, 0}, clip), "not a sound file: neither WAV (RIFF) nor Ogg Vorbis");
}

TEST(Vorbis, BrokenAndHostileFilesGiveAClearErrorAndChangeNothing) {
  const std::vector<std::uint8_t> good = GameClip("Coin.ogg");
  ASSERT_GT(good.size(), 200u);
  const std::size_t last = LastPage(good);
  // Edits inside the first page (the identification header: channels at 39, rate at 40) or the
  // last one (its granule position, the length the stream claims, at 6), sealed again.
  auto sealed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    Reseal(b);
    return b;
  };
  auto cut = [&](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
  };
  std::vector<std::uint8_t> flipped = good;
  flipped[last + 40] ^= 0x10;
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string error;
    bool foundByDecoding = false;  // the headers are sound: only decoding the audio finds it
  };
  const Case cases[] = {
      {cut(20), "the Ogg page at byte 0 is cut short"},
      {cut(good.size() - 10), "the Ogg page at byte " + std::to_string(last) + " is cut short"},
      {cut(last), "the file is cut short: it ends before its last Ogg page"},
      {flipped, "the Ogg page at byte " + std::to_string(last) + " is damaged (its checksum does not match)"},
      {sealed(4, {1}), "the Ogg page at byte 0 has unknown version 1"},
      {sealed(39, {6}), "6 channels (only mono and stereo are read)"},
      {sealed(40, {0, 0, 0, 0}), "sample rate 0 is out of range"},
      {sealed(last + 6, {0, 0, 0, 0, 0, 0, 0, 1}), "the stream claims 72057594037927936 samples; at most"},
      {sealed(last + 6, {0, 0, 1, 0, 0, 0, 0, 0}), "of the 65536 samples the stream claims", true},
      {sealed(last + 14, {1, 2, 3, 4}), "belongs to another stream"},
  };
  for (const Case& c : cases) {
    SoundClip clip;
    clip.length = 3;
    const std::string error = engine::LoadSound(c.bytes, clip);
    EXPECT_NE(error.find(c.error), std::string::npos) << "want: " << c.error << "\ngot:  " << error;
    EXPECT_EQ(clip.length, 3);
    EXPECT_TRUE(clip.samples.empty());
    SoundClip header;
    header.length = 3;
    const std::string headerError = engine::ReadSoundLength(c.bytes, header);
    EXPECT_EQ(headerError, c.foundByDecoding ? "" : error);
    if (!c.foundByDecoding) {
      EXPECT_EQ(header.length, 3);
    }
  }

  // Any damage at all, sealed so the decoder itself meets it: an error or a bounded sound, never a crash.
  std::mt19937 rng(11);
  for (int round = 0; round < 1000; ++round) {
    std::vector<std::uint8_t> b = good;
    const int hits = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < hits; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    if (round % 4 == 0) b.resize(rng() % (b.size() + 1));
    Reseal(b);
    SoundClip clip;
    if (engine::LoadSound(b, clip).empty()) {
      EXPECT_LE(clip.samples.size(), engine::kMaxSoundSamples);
    }
  }
}

}  // namespace
