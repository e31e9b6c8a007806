/*
 * Plays short generated tones in real time on an output that needs no hardware, and checks what
 * the device says about its voices. Tests start a voice, keep its id, and let RunUntil sleep,
 * update the device with the time that really passed and ask for the voice's state again. Time
 * limits are loose upwards for slow machines and tight downwards, so that a sound cut short is
 * noticed. One test goes through the engine's listener and sound players instead, and the last
 * runs in a process of its own, since it needs an output that cannot be opened.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "backends/openal/OpenAlDevice.h"
#include "engine/audio/Listener.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "tests/support/Harness.h"

namespace backends {
namespace {

using engine::VoiceState;
using Clock = std::chrono::steady_clock;

// A tone of the given length at a low rate, so that uploads stay small.
void FillTone(engine::SoundClip& clip, float seconds, int rate = 8000) {
  clip.sampleRate = rate;
  clip.length = seconds;
  clip.source = "tone";
  // 0.05 s at 8000 samples a second is 400 samples. Rounding keeps a product that lands just below
  // a whole number from losing one.
  const auto n = static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
  clip.samples.clear();
  // A square wave with a period of 32 samples, which is 250 Hz at the default rate.
  for (std::size_t i = 0; i < n; ++i) clip.samples.push_back(static_cast<std::int16_t>(i % 32 < 16 ? 8000 : -8000));
}
// For clips a test owns itself; clips that live in the asset store are filled in place by
// FillTone.
engine::SoundClip Tone(float seconds, int rate = 8000) {
  engine::SoundClip clip;
  FillTone(clip, seconds, rate);
  return clip;
}

// OpenAL Soft's null output mixes in real time with no sound hardware.
class OpenAlTest : public ::testing::Test {
protected:
  // This must happen before the first device of the process is made, because the choice of driver
  // is read only once.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

  void SetUp() override {
    owned = MakeOpenAlDevice(log);
    ASSERT_NE(owned, nullptr) << "the null output should always open";
    device = static_cast<OpenAlDevice*>(owned.get());
  }

  // Frames of real time until `done` holds or the time runs out; the real seconds it took.
  double RunUntil(const std::function<bool()>& done, double limit = 2.0) {
    // The limit keeps a voice that never reaches the awaited state from hanging the run. Running
    // out of time is not reported here, so callers check the state again afterwards.
    const auto start = Clock::now();
    auto last = start;
    while (!done() && Clock::now() - start < std::chrono::duration<double>(limit)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const auto now = Clock::now();
      // The device gets the measured time, as a sleep of 5 ms often takes longer.
      device->Update(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  void RunFor(double seconds) {
    // The condition never holds, so the whole time is used up.
    RunUntil([] { return false; }, seconds);
  }

  engine::Log log;
  std::unique_ptr<engine::AudioDevice> owned;
  // Borrowed from owned, and dangling once owned is reset.
  OpenAlDevice* device = nullptr;
};

TEST_F(OpenAlTest, AVoiceThatDoesNotLoopEndsAtItsClipsEnd) {
  struct Case {
    const char* what;
    engine::SoundClip clip;
  };
  engine::SoundClip silent;  // a length but no samples: that long in silence
  silent.length = 0.05f;
  const Case cases[] = {{"tone", Tone(0.05f)}, {"44.1 kHz tone", Tone(0.05f, 44100)}, {"silent clip", silent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::VoiceId v = device->Start(c.clip, false, 1);
    ASSERT_NE(v, 0u);
    EXPECT_EQ(device->State(v), VoiceState::Playing);
    const double took = RunUntil([&] { return device->State(v) == VoiceState::Stopped; });
    EXPECT_EQ(device->State(v), VoiceState::Stopped);
    // Timing begins a little after the voice does, so the bound lies slightly under the clip's
    // 0.05 s.
    EXPECT_GE(took, 0.04);  // not cut short
    EXPECT_LT(took, 1.0);
    // A voice that has ended reads position 0, not the length of its clip.
    EXPECT_EQ(device->Position(v), 0.0f);
  }

  // An empty clip is over at once, with a voice that reads Stopped.
  const engine::SoundClip empty;
  const engine::VoiceId v = device->Start(empty, false, 1);
  // The id 0 is kept for a refused sound, so even a voice that is over at once needs another one.
  EXPECT_NE(v, 0u);
  EXPECT_EQ(device->State(v), VoiceState::Stopped);
  EXPECT_FALSE(log.Contains("refused"));
}

TEST_F(OpenAlTest, ALoopingVoicePlaysOnUntilItsLoopIsTurnedOff) {
  const engine::SoundClip clip = Tone(0.05f);
  const engine::VoiceId v = device->Start(clip, true, 0.5f);
  // Six times the clip's length: a voice still playing after this must have looped.
  RunFor(0.3);
  EXPECT_EQ(device->State(v), VoiceState::Playing);
  EXPECT_GE(device->Position(v), 0.0f);
  EXPECT_LE(device->Position(v), 0.05f);

  device->SetLoop(v, false);
  RunUntil([&] { return device->State(v) == VoiceState::Stopped; });
  EXPECT_EQ(device->State(v), VoiceState::Stopped);
}

TEST_F(OpenAlTest, PauseHoldsThePlacePositionMovesIt) {
  const engine::SoundClip clip = Tone(1.0f);
  const engine::VoiceId v = device->Start(clip, false, 1);
  device->SetPosition(v, 0.5f);
  // The voice keeps playing between the two calls, hence the tolerance.
  EXPECT_NEAR(device->Position(v), 0.5f, 0.05f);

  device->SetPaused(v, true);
  EXPECT_EQ(device->State(v), VoiceState::Paused);
  const float held = device->Position(v);
  RunFor(0.15);
  EXPECT_EQ(device->State(v), VoiceState::Paused);
  // Exact equality is meant: a paused voice may not creep on at all.
  EXPECT_EQ(device->Position(v), held);

  device->SetPaused(v, false);
  EXPECT_EQ(device->State(v), VoiceState::Playing);
  RunUntil([&] { return device->Position(v) > held + 0.05f; });
  EXPECT_GT(device->Position(v), held);

  // Moved to its end, a voice that does not loop is over; a looping one starts again.
  device->SetPosition(v, 5.0f);
  EXPECT_EQ(device->State(v), VoiceState::Stopped);
  const engine::VoiceId loop = device->Start(clip, true, 1);
  // Five seconds is far past the end of the one-second clip.
  device->SetPosition(loop, 5.0f);
  EXPECT_EQ(device->State(loop), VoiceState::Playing);
  EXPECT_LT(device->Position(loop), 0.1f);
}

TEST_F(OpenAlTest, AnOldVoiceIdNeverReachesTheSoundThatReusedItsSource) {
  const engine::SoundClip clip = Tone(1.0f);
  const engine::VoiceId old = device->Start(clip, false, 1);
  device->Stop(old);
  EXPECT_EQ(device->State(old), VoiceState::Stopped);
  const engine::VoiceId now = device->Start(clip, false, 1);
  ASSERT_NE(now, old);

  // These are the id of no voice, the stopped voice's id, two close variants of the live id and
  // two arbitrary patterns. None of them may reach the voice that is playing now.
  const engine::VoiceId stale[] = {0, old, now + 1, now ^ 0xFF, 0xFFFFFFFFu, 0x100u};
  for (const engine::VoiceId id : stale) {
    SCOPED_TRACE(id);
    device->SetPaused(id, true);
    device->SetGain(id, 0);
    device->SetLoop(id, true);
    device->SetPosition(id, 0.9f);
    device->Stop(id);
    EXPECT_EQ(device->State(id), VoiceState::Stopped);
    EXPECT_EQ(device->Position(id), 0.0f);
  }
  EXPECT_EQ(device->State(now), VoiceState::Playing);
  // Had one of the calls moved the live voice to 0.9 s, it would read far above this bound.
  EXPECT_LT(device->Position(now), 0.5f);
  // Still not looping: it ends by itself.
  device->SetPosition(now, 0.95f);
  // Starting from 0.95 s leaves about 0.05 s to wait. A loop switched on through a stale id would
  // keep the voice going until the limit.
  RunUntil([&] { return device->State(now) == VoiceState::Stopped; });
  EXPECT_EQ(device->State(now), VoiceState::Stopped);
}

TEST_F(OpenAlTest, MoreVoicesThanSourcesTakeTheOldestAndNeverALoop) {
  const std::size_t sources = device->SourceCount();
  ASSERT_GT(sources, 0u);
  const engine::SoundClip clip = Tone(2.0f);
  const engine::SoundClip loopClip = Tone(0.1f);

  // One loop among many one-shots: the one-shots make way for each other, the loop stays.
  const engine::VoiceId music = device->Start(loopClip, true, 1);
  std::vector<engine::VoiceId> voices;
  // The checks below need a device with at most 100 sources, or the first one-shot would not be
  // displaced. The clip lasts two seconds so that no voice ends by itself while the others are
  // started.
  for (int i = 0; i < 100; ++i) voices.push_back(device->Start(clip, false, 1));
  for (const engine::VoiceId v : voices) ASSERT_NE(v, 0u);
  EXPECT_EQ(device->State(music), VoiceState::Playing);
  EXPECT_EQ(device->State(voices.back()), VoiceState::Playing);
  EXPECT_EQ(device->State(voices.front()), VoiceState::Stopped);
  std::size_t playing = 0;
  for (const engine::VoiceId v : voices) playing += device->State(v) == VoiceState::Playing;
  // The loop keeps one source and the one-shots share the rest.
  EXPECT_EQ(playing, sources - 1);
  EXPECT_EQ(device->BufferCount(), 2u);  // one per clip, not one per play

  // Only loops left: nothing is taken, the new sound is refused with one line.
  for (const engine::VoiceId v : voices) device->Stop(v);
  std::vector<engine::VoiceId> loops{music};
  // Together with the music, this puts a loop on every source.
  for (std::size_t i = 1; i < sources; ++i) loops.push_back(device->Start(loopClip, true, 1));
  EXPECT_EQ(device->Start(clip, false, 1), 0u);
  EXPECT_EQ(device->Start(clip, true, 1), 0u);
  // Two sounds were refused, yet the log has one line: the message is not repeated.
  EXPECT_EQ(log.Count("looping sounds"), 1u);
  for (const engine::VoiceId v : loops) EXPECT_EQ(device->State(v), VoiceState::Playing);

  // Which loop is stopped does not matter, but this index needs at least four sources.
  device->Stop(loops[3]);
  const engine::VoiceId after = device->Start(clip, false, 1);
  EXPECT_NE(after, 0u);
  EXPECT_EQ(device->State(after), VoiceState::Playing);
}

TEST_F(OpenAlTest, ReplacingOneDeviceWithAnotherLeavesTheNewOnePlaying) {
  // The run installs a new device before the old one is destroyed.
  std::unique_ptr<engine::AudioDevice> second = MakeOpenAlDevice(log);
  ASSERT_NE(second, nullptr);
  // From here on the fixture's device pointer dangles, so the rest of the test uses only second.
  owned.reset();
  const engine::SoundClip clip = Tone(0.05f);
  const engine::VoiceId v = second->Start(clip, false, 1);
  EXPECT_EQ(second->State(v), VoiceState::Playing);
  second->SetMasterGain(0.5f);
  const auto start = Clock::now();
  while (second->State(v) != VoiceState::Stopped && Clock::now() - start < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    second->Update(0.005f);
  }
  EXPECT_EQ(second->State(v), VoiceState::Stopped);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(OpenAlTest, SoundPlayersRunOnItThroughTheListener) {
  testing_support::Harness h;
  engine::Listener& listener = engine::Listener::Of(h.Rt());
  listener.SetDevice(MakeOpenAlDevice(h.Log()));
  // Shows that the listener really plays through OpenAL before the players are tried on it.
  ASSERT_NE(dynamic_cast<OpenAlDevice*>(&listener.Device()), nullptr);

  engine::SoundClip& line = h.Rt().GetAssets().Add<engine::SoundClip>("line");
  FillTone(line, 0.05f);
  engine::SoundClip& horn = h.Rt().GetAssets().Add<engine::SoundClip>("horn");
  FillTone(horn, 0.05f);
  auto& radio = h.Add<engine::SoundPlayer>("Radio");
  radio.clip = &line;
  auto& music = h.Add<engine::SoundPlayer>("Music");
  music.clip = &line;
  music.loop = true;
  radio.Play();
  music.Play();
  radio.PlayOneShot(&horn);
  EXPECT_TRUE(radio.IsPlaying());
  // The count covers the horn alone; the player's own clip is not a one-shot.
  EXPECT_EQ(radio.OneShotCount(), 1);

  // Real frames: the line and the horn end by themselves, the music plays on.
  auto last = Clock::now();
  // Sixty frames of at least 5 ms make 0.3 s or more, well past the end of both 0.05 s clips.
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    h.Frame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
  EXPECT_FALSE(radio.IsPlaying());
  radio.PlayOneShot(&horn);  // forgets the ended one
  // If the ended horn were still counted, this would be 2.
  EXPECT_EQ(radio.OneShotCount(), 1);
  EXPECT_TRUE(music.IsPlaying());
  music.Pause();
  EXPECT_FALSE(music.IsPlaying());
  music.UnPause();
  EXPECT_TRUE(music.IsPlaying());
}

TEST(OpenAlFactoryTest, NoSoundDeviceGivesNullAndOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: OpenAL reads its drivers once
  // The block runs in a child process, whose expectations would not reach this one, so both
  // results are folded into its exit status.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        engine::Log log;
        const bool none = MakeOpenAlDevice(log) == nullptr;
        const bool oneLine = log.Lines().size() == 1 && log.Contains("no sound device");
        std::exit(none && oneLine ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace backends
