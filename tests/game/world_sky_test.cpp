#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Listener.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/state/Shared.h"
#include "game/world/Lightning.h"
#include "game/world/SkyController.h"
#include "game/world/rainSpeed.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// A scene with the weather course: the sky, its light, two rain objects, the first carrying
// the four-strength rain effect.
struct Weather {
  explicit Weather(int mode) {
    Shared(h.Rt()).MainMenu.mode = mode;
    sky = &h.Rt().GetAssets().Add<engine::Material>("sky");
    engine::RenderSettings::Of(h.Rt()).skybox = sky;
    light = &h.Add<engine::Light>("Light");
    rain0 = &h.Make("Rain0");
    rain1 = &h.Make("Rain1");
    effect = &rain0->Add<rainSpeed>();
    for (int i = 0; i < 4; ++i) effect->Rain.push_back(&h.Make("Rain0/Strength" + std::to_string(i)));
    rain0->SetActive(false);
    rain1->SetActive(false);
    c = &h.Add<SkyController>("Sky");
    c->lt = light;
    c->Rain = {rain0, rain1};
    c->speed = 1;  // exposure 1 a second
  }

  // Runs `seconds`, noting when the first rain object switches and the lowest light channel.
  void Run(double seconds) {
    const long long frames = std::llround(seconds / Harness::kFrame);
    for (long long i = 0; i < frames; ++i) {
      h.Frame();
      const double now = h.Time().time;
      if (rain0->ActiveSelf() != wasRaining) {
        (rain0->ActiveSelf() ? rainOn : rainOff).push_back(now);
        wasRaining = rain0->ActiveSelf();
      }
      if (rain1->ActiveSelf() != rain0->ActiveSelf()) apart = true;
      if (Shared(h.Rt()).SkyController.Raingoingtostop) signalSeen = true;
      lowest = std::min(lowest, light->color.r);
      maxCopies = std::max(maxCopies, c->RunningSequences("StopForRain"));
    }
  }

  Harness h;
  engine::Material* sky = nullptr;
  engine::Light* light = nullptr;
  engine::SceneObject* rain0 = nullptr;
  engine::SceneObject* rain1 = nullptr;
  rainSpeed* effect = nullptr;
  SkyController* c = nullptr;
  bool wasRaining = false;
  bool apart = false;
  bool signalSeen = false;
  float lowest = 1;
  int maxCopies = 0;
  std::vector<double> rainOn, rainOff;
};

// The course at a fade of 1 a second: the exposure falls from 8 and reaches 0.45 after
// 7.55 s, where the first shower starts; it eases off 47.5 s later and stops after 97.5 s.
// The copies of StopForRain started on every frame of the shower keep the sky at 8 until the
// last one ends (97.5 s after the shower stopped); the sky then darkens to 1.7 in 6.3 s and
// the second shower falls for 81.5 s. Then the sky stays overcast.
TEST(WorldSky, StandardModeCourseWithTwoShowers) {
  Weather w(0);
  w.Run(400);
  ASSERT_EQ(w.rainOn.size(), 2u);
  ASSERT_EQ(w.rainOff.size(), 2u);
  const double first = w.rainOn[0];
  EXPECT_NEAR(first, 7.55, 0.05);
  EXPECT_NEAR(w.rainOff[0] - first, 97.5, 0.05);
  EXPECT_NEAR(w.rainOn[1] - first, 97.5 + 97.5 + 6.3, 0.2);
  EXPECT_NEAR(w.rainOff[1] - w.rainOn[1], 81.5, 0.05);
  EXPECT_FALSE(w.apart) << "both rain objects switch together";
  EXPECT_GT(w.maxCopies, 5000) << "one StopForRain copy per frame of the first shower";
  EXPECT_EQ(w.c->Count(), 2);
  EXPECT_NEAR(w.c->Exposure(), 1.7f, 0.02f);
  EXPECT_EQ(w.sky->GetFloat("_Exposure"), w.c->Exposure());
  EXPECT_LT(w.lowest, 0.0f) << "the light follows the exposure below 1.5 without a floor";
  // The rain effect eased off once, 3 s after the first signal; the second shower's signal
  // found it already eased and was consumed without effect.
  EXPECT_EQ(w.h.Log().Count("Rain Stop1"), 1u);
  EXPECT_TRUE(w.effect->JustStop());
}

TEST(WorldSky, OtherModesRunTheSameSkyWithoutRain) {
  Weather w(1);
  float lowest = 8;
  for (int i = 0; i < 20; ++i) {
    w.Run(10);
    lowest = std::min(lowest, w.c->Exposure());
  }
  EXPECT_TRUE(w.rainOn.empty());
  EXPECT_FALSE(w.signalSeen);
  EXPECT_LE(lowest, 0.45f);
  EXPECT_GT(lowest, 0.4f);
  // The pause of 50 s, back up to 8, the copies' tail, down to 1.7 and 45 s more make it overcast.
  EXPECT_EQ(w.c->Count(), 2);
  EXPECT_NEAR(w.c->Exposure(), 1.7f, 0.02f);
  EXPECT_EQ(w.c->RunningSequences("StopForRain"), 0);
}

TEST(WorldSky, StartResetsTheCourseAndTheSignal) {
  Weather w(0);
  Shared(w.h.Rt()).SkyController.Raingoingtostop = true;
  w.sky->SetFloat("_Exposure", 3);
  w.h.Frame();
  EXPECT_FALSE(Shared(w.h.Rt()).SkyController.Raingoingtostop);
  EXPECT_NEAR(w.sky->GetFloat("_Exposure"), 8 - Harness::kFrame, 1e-5f) << "8 at start, then the first darkening";
}

TEST(WorldSky, ZeroSpeedHoldsTheSkyInsteadOfBreakingIt) {
  Weather w(0);
  w.c->speed = 0;
  w.Run(2);
  EXPECT_EQ(w.sky->GetFloat("_Exposure"), 8.0f);
  EXPECT_TRUE(w.h.Log().Contains("speed is 0"));
}

TEST(WorldRain, StrengthsRampUpWhenEnabledAndDownOnceOnTheSignal) {
  Harness h;
  engine::SceneObject& effectObject = h.Make("Rain");
  rainSpeed& r = effectObject.Add<rainSpeed>();
  for (int i = 0; i < 4; ++i) r.Rain.push_back(&h.Make("Rain/S" + std::to_string(i)));
  effectObject.SetActive(false);
  auto strength = [&] {
    int on = -1, count = 0;
    for (int i = 0; i < 4; ++i)
      if (r.Rain[i]->ActiveSelf()) {
        on = i;
        ++count;
      }
    return count == 1 ? on : -count - 10;  // exactly one strength at a time
  };
  effectObject.SetActive(true);
  EXPECT_EQ(strength(), 0);
  h.Seconds(1.01);
  EXPECT_EQ(strength(), 1);
  h.Seconds(1);
  EXPECT_EQ(strength(), 2);
  h.Seconds(1);
  EXPECT_EQ(strength(), 3);

  bool& signal = Shared(h.Rt()).SkyController.Raingoingtostop;
  signal = true;
  h.Frame();
  EXPECT_FALSE(signal) << "consumed";
  h.Seconds(1.01);
  EXPECT_EQ(strength(), 2);
  h.Seconds(2);
  EXPECT_EQ(strength(), 0);
  EXPECT_EQ(h.Log().Count("Rain Stop1"), 1u);

  // A second shower on the same object ramps up again but never eases off.
  effectObject.SetActive(false);
  signal = true;
  h.Seconds(1);
  EXPECT_TRUE(signal) << "no active rain effect consumes it";
  effectObject.SetActive(true);
  h.Frame();
  EXPECT_FALSE(signal);
  h.Seconds(5);
  EXPECT_EQ(strength(), 3);
  EXPECT_EQ(h.Log().Count("Rain Stop1"), 1u);
}

// Records which clips start on the device.
struct StartedClips : engine::NullAudioDevice {
  engine::VoiceId Start(const engine::SoundClip& clip, bool loop, float gain) override {
    started.push_back(clip.name);
    return NullAudioDevice::Start(clip, loop, gain);
  }
  std::vector<std::string> started;
};

TEST(WorldLightning, FlashesAfterTheDarkPauseWithARandomThunder) {
  Harness h;
  auto device = std::make_unique<StartedClips>();
  StartedClips* sounds = device.get();
  engine::Listener::Of(h.Rt()).SetDevice(std::move(device));
  engine::SceneObject& flash = h.Make("Flash");
  flash.SetActive(false);
  engine::SceneObject& storm = h.Make("Storm");
  storm.Add<engine::SoundPlayer>();
  storm.SetActive(false);
  Lightning& l = storm.Add<Lightning>();
  l.lightning = &flash;
  // Equal ends: the ranges include both, so every pause is exactly 5 s and every tail 0.05 s.
  l.offMin = l.offMax = 5;
  l.onMin = l.onMax = 0.05f;
  for (const char* name : {"t0", "t1", "t2"}) l.Thunder.push_back(&h.Rt().GetAssets().Add<engine::SoundClip>(name));
  for (auto* clip : l.Thunder) clip->length = 1;
  storm.SetActive(true);

  std::vector<double> on, off;
  bool was = false;
  for (int i = 0; i < 60 * 40; ++i) {
    h.Frame();
    if (flash.ActiveSelf() != was) {
      (flash.ActiveSelf() ? on : off).push_back(h.Time().time);
      was = flash.ActiveSelf();
    }
  }
  ASSERT_GE(on.size(), 3u);
  ASSERT_EQ(sounds->started.size(), off.size());
  EXPECT_NEAR(on[0], 5, 0.02);
  for (std::size_t i = 0; i < off.size(); ++i) {
    const double flashTime = off[i] - on[i];
    EXPECT_GE(flashTime, 0.25 + 0.05 - 0.02);
    EXPECT_LE(flashTime, 2 + 0.05 + 0.02);
    if (i + 1 < on.size()) {
      EXPECT_NEAR(on[i + 1] - off[i], 5, 0.02) << "the dark pause";
    }
  }
  for (const auto& name : sounds->started) EXPECT_TRUE(name == "t0" || name == "t1" || name == "t2");

  // Off in the middle of a flash: the flash object keeps its state; on again, a full pause first.
  while (!flash.ActiveSelf()) h.Frame();
  storm.SetActive(false);
  h.Seconds(10);
  EXPECT_TRUE(flash.ActiveSelf());
  storm.SetActive(true);
  h.Seconds(4.9);
  EXPECT_TRUE(flash.ActiveSelf()) << "restarts from the pause, which leaves the flash as it was";
}

TEST(WorldLightning, NoThunderClipsIsASilentFlashNotACrash) {
  Harness h;
  engine::SceneObject& flash = h.Make("Flash");
  engine::SceneObject& storm = h.Make("Storm");
  storm.SetActive(false);
  Lightning& l = storm.Add<Lightning>();
  l.offMin = l.offMax = 0.5f;
  l.lightning = &flash;
  storm.SetActive(true);
  h.Seconds(4);
  EXPECT_TRUE(h.Log().Contains("the flash is silent"));
}

}  // namespace
}  // namespace game
