// In-cab audio: the first level's conversation with its pauses, the radio without
// wrap-around, the volume slider, and the sound toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/career/AudioSystem.h"
#include "game/career/Conversation.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::SoundClip;
using engine::SoundPlayer;
using testing_support::Harness;

// The cab's sound player and conversation, built together so its fields are set when it wakes.
struct Cab {
  // The level number is stored before the build starts, since the conversation behaves differently
  // on level 0 and on later levels. The default of 31 clips covers both uses of otherClip: entries
  // 0 to 25 are the talk and 26 to 30 are the five radio tracks.
  Cab(Harness& h, int level, int clips = 31) {
    Shared(h.Rt()).MainMenu.LevelNumber = level;
    h.Scene().BeginBuild();
    SceneObject& cab = h.Make("Cab");
    player = &cab.Add<SoundPlayer>();
    talk = &cab.Add<Conversation>();
    talk->StartClip = &Clip(h, "start", 1.0f);
    // Each clip is 0.01 s longer than the one before, from 0.50 s for c0 to 0.80 s for c30. In the
    // slow run below, three frames come to 0.003 s, so a gap measured against a neighbouring
    // clip's length would fail there.
    for (int i = 0; i < clips; ++i)
      talk->otherClip.push_back(&Clip(h, "c" + std::to_string(i), 0.5f + 0.01f * static_cast<float>(i)));
    talk->MusicPanel = &h.Make("HUD/Radio");
    talk->MusicBtn = &h.Make("HUD/RadioButton");
    talk->MusicPanel->SetActive(false);
    talk->MusicBtn->SetActive(false);
    slider = &h.Add<engine::Slider>("HUD/Volume");
    slider->SetValueWithoutNotify(1);
    talk->Music = slider;
    h.Scene().EndBuild();
  }
  static SoundClip& Clip(Harness& h, const std::string& name, float length) {
    auto& c = h.Rt().GetAssets().Add<SoundClip>(name);
    c.length = length;
    return c;
  }
  // Reports the clip assigned to the player, whether or not it is still sounding, so a finished
  // clip keeps its name here until another replaces it.
  std::string Now() const { return player->clip ? player->clip->name : "none"; }

  SoundPlayer* player = nullptr;
  Conversation* talk = nullptr;
  engine::Slider* slider = nullptr;
};

class Talk : public ::testing::TestWithParam<float> {};

// StartClip, then entries 0 to 25, each starting when the one before has ended, with 5.9
// scaled seconds more after entries 0, 4 and 24; then the radio is offered.
TEST_P(Talk, TheFirstLevelPlaysTheConversationInOrderWithItsPauses) {
  const float scale = GetParam();
  // The whole talk takes about 35 scaled seconds: 1 for the opening line, 16.25 for the 26 clips
  // and 17.7 for three pauses. At scale 0.01 a frame of 0.1 s advances 0.001 scaled seconds, so
  // that is about 35,000 frames; frames of 1/60 s would need some 210,000.
  const float realFrame = scale < 1 ? 0.1f : 1.0f / 60;
  const double frame = realFrame * scale;
  Harness h;
  Cab cab(h, 0);
  EXPECT_EQ(cab.Now(), "start") << "the opening line plays when it is enabled";
  EXPECT_TRUE(cab.player->IsPlaying());
  h.Frame(realFrame);
  h.Time().timeScale = scale;

  std::vector<std::string> order{cab.Now()};
  std::vector<double> starts{h.Time().time};
  // The radio button turning active marks the end of the talk. The frame limit lies far above what
  // either scale needs and stops the loop if the button stays hidden.
  for (int i = 0; i < 400000 && !cab.talk->MusicBtn->ActiveSelf(); ++i) {
    h.Frame(realFrame);
    if (cab.Now() != order.back()) {
      order.push_back(cab.Now());
      starts.push_back(h.Time().time);
    }
  }
  std::vector<std::string> expected{"start"};
  for (int i = 0; i <= 25; ++i) expected.push_back("c" + std::to_string(i));
  ASSERT_EQ(order, expected);
  for (std::size_t k = 1; k < order.size(); ++k) {
    // order[0] is the opening line, so order[k] is entry k - 1 and the clip before it is entry k -
    // 2. For k = 6, c5 follows c4, and the expected gap is 0.54 + 5.9 = 6.44 s.
    const SoundClip& before = *(k == 1 ? cab.talk->StartClip : cab.talk->otherClip[k - 2]);
    const bool pause = before.name == "c0" || before.name == "c4" || before.name == "c24";
    const double gap = before.length + (pause ? Conversation::kPause : 0.0);
    EXPECT_GE(starts[k] - starts[k - 1], gap - 1e-6) << order[k];
    // A clip change is noticed at a frame boundary, so a start may come slightly late. The bound
    // is counted in scaled frames, which keeps it equally strict at both scales.
    EXPECT_LT(starts[k] - starts[k - 1], gap + 3 * frame) << order[k];
  }
  const double lastEnds = starts.back() + cab.talk->otherClip[25]->length;
  EXPECT_GE(h.Time().time, lastEnds - 1e-6) << "the radio comes once the last clip has ended";
  EXPECT_TRUE(cab.talk->MusicBtn->ActiveSelf());
  EXPECT_FALSE(cab.talk->MusicPanel->ActiveSelf()) << "the radio is offered by its button, not opened over the road";
  // The index has moved one past the last spoken clip, to entry 26, which is the radio's first
  // track.
  EXPECT_EQ(cab.talk->ClipIndex(), 26);
  h.Frames(100, realFrame);
  EXPECT_EQ(cab.Now(), "c25") << "nothing follows the last clip";
}

INSTANTIATE_TEST_SUITE_P(FullSpeedAndPaused, Talk, ::testing::Values(1.0f, 0.01f));

TEST(ShortTalk, AShortClipListEndsTheConversationWithOneLogLine) {
  Harness h;
  Cab cab(h, 0, 5);
  // Five clips with the pauses after c0 and c4 take 1 + 2.6 + 11.8 = 15.4 s, so the list has run
  // out well within these 30 seconds. The second wait checks that the message is not repeated.
  h.Seconds(30);
  EXPECT_EQ(cab.Now(), "c4");
  EXPECT_EQ(h.Log().Count("otherClip has 5 elements, element 5 is needed"), 1u);
  h.Seconds(30);
  std::string lines;
  for (const auto& l : h.Log().Lines()) lines += l.text + "\n";
  EXPECT_EQ(h.Log().Count("otherClip has 5 elements"), 1u) << "said once, not on every clip's end\n" << lines;
}

TEST(Radio, OnLaterLevelsItStepsThroughFiveTracksWithoutWrappingAround) {
  Harness h;
  Cab cab(h, 3);
  EXPECT_EQ(cab.Now(), "none") << "no opening line after the first level";
  h.Frame();
  EXPECT_TRUE(cab.talk->MusicBtn->ActiveSelf());
  EXPECT_FALSE(cab.talk->MusicPanel->ActiveSelf());
  h.Frames(200);
  EXPECT_EQ(cab.Now(), "none") << "the radio waits for the player";

  cab.talk->PlayMusic();
  EXPECT_TRUE(cab.talk->MusicPanel->ActiveSelf());
  cab.talk->ResumeMusic();
  EXPECT_EQ(cab.Now(), "c26");
  EXPECT_TRUE(cab.player->IsPlaying());
  EXPECT_TRUE(cab.player->loop);
  std::vector<std::string> seen;
  // Stepping back from the first track stays on c26. Of the five steps forward, four reach c30 and
  // the fifth stays there, which is why c30 appears twice in the expected list.
  cab.talk->PreviousMusic();
  seen.push_back(cab.Now());
  for (int i = 0; i < 5; ++i) {
    cab.talk->NextMusic();
    seen.push_back(cab.Now());
  }
  cab.talk->PreviousMusic();
  seen.push_back(cab.Now());
  EXPECT_EQ(seen, (std::vector<std::string>{"c26", "c27", "c28", "c29", "c30", "c30", "c29"}));

  cab.talk->PauseMusic();
  EXPECT_FALSE(cab.player->Enabled());
  EXPECT_FALSE(cab.player->IsPlaying());
  // Pausing disables the player but keeps its clip, so resuming carries on with c29 and does not
  // return to the first track.
  cab.talk->ResumeMusic();
  EXPECT_TRUE(cab.player->IsPlaying());
  EXPECT_EQ(cab.Now(), "c29");
  // PlayMusic toggles the panel: the first call above opened it and this one closes it.
  cab.talk->PlayMusic();
  EXPECT_FALSE(cab.talk->MusicPanel->ActiveSelf());
}

TEST(Radio, TheVolumeSliderAppliesEveryFrameToTheConversationAndTheRadio) {
  Harness h;
  Cab cab(h, 0);
  cab.slider->SetValue(0.3f);
  h.Frame();
  EXPECT_FLOAT_EQ(cab.player->volume, 0.3f);
  EXPECT_EQ(cab.Now(), "start");
  cab.player->volume = 1;  // anything else writing it is overruled on the next frame
  cab.slider->SetValue(0.6f);
  h.Frame();
  EXPECT_FLOAT_EQ(cab.player->volume, 0.6f);
}

TEST(SoundToggle, FlipsTheFlagAndItsPicturesAndTheFlagOutlivesTheScene) {
  Harness h;
  auto picturesOf = [&h](const std::string& root) {
    auto& toggle = h.Add<AudioSystem>(root);
    toggle.soundbtnz = {&h.Make(root + "/On"), &h.Make(root + "/Off")};
    toggle.soundbtnz[1]->SetActive(false);  // as the scene data sets them
    return &toggle;
  };
  AudioSystem* toggle = picturesOf("Toggle");
  auto shown = [](AudioSystem* t) {
    return std::string(t->soundbtnz[0]->ActiveSelf() ? "0" : "-") + (t->soundbtnz[1]->ActiveSelf() ? "1" : "-");
  };
  toggle->CarSoundFun();
  EXPECT_FALSE(Shared(h.Rt()).AudioSystem.carsound);
  EXPECT_EQ(shown(toggle), "-1");
  toggle->CarSoundFun();
  EXPECT_TRUE(Shared(h.Rt()).AudioSystem.carsound);
  EXPECT_EQ(shown(toggle), "0-") << "two presses restore the first picture";
  // This third press leaves the flag off, so that the next toggle begins with pictures that
  // disagree with it.
  toggle->CarSoundFun();

  // The next scene's toggle starts from its scene data, but the flag is the run's.
  AudioSystem* next = picturesOf("NextSceneToggle");
  // The new toggle already shows its first picture while the flag is off. The press turns the flag
  // on and the first picture stays, so the pictures must be set from the flag; flipping them would
  // give "-1".
  next->CarSoundFun();
  EXPECT_TRUE(Shared(h.Rt()).AudioSystem.carsound);
  EXPECT_EQ(shown(next), "0-");

  AudioSystem* broken = &h.Add<AudioSystem>("Broken");
  broken->CarSoundFun();
  EXPECT_TRUE(h.Log().Contains("soundbtnz has 0 elements"));
}

}  // namespace
}  // namespace game
