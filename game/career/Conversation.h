#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Slider;
class SoundClip;
class SoundPlayer;
}  // namespace engine

namespace game {

// The in-cab audio: on the first career level the spoken conversation (an opening line, then
// 26 clips back to back, with 5.9 s of silence after entries 0, 4 and 24), then the bus radio
// of five tracks that the player starts, pauses and steps through. Everything plays through
// the sound player on its own object, whose volume follows the slider every frame.
class Conversation : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Conversation";
  static void Describe(engine::TypeBuilder<Conversation>& t);

  static constexpr int kLastTalk = 25;    // the conversation's last clip
  static constexpr int kFirstTrack = 26;  // the radio's tracks are entries 26 to 30
  static constexpr int kLastTrack = 30;
  static constexpr double kPause = 5.9;  // silence after entries 0, 4 and 24

  engine::SoundClip* StartClip = nullptr;
  std::vector<engine::SoundClip*> otherClip;  // 31 entries
  engine::SceneObject* MusicPanel = nullptr;
  engine::SceneObject* MusicBtn = nullptr;
  engine::Slider* Music = nullptr;

  void PlayMusic();
  void ResumeMusic();
  void PauseMusic();
  void NextMusic();
  void PreviousMusic();

  int ClipIndex() const { return i; }

  void OnEnable() override;
  void Start() override;
  void Update() override;

private:
  engine::Sequence Talk();
  engine::SoundPlayer* Player();
  // True when the player holds entry `index` of otherClip (false when the array is short).
  bool Holds(int index);
  void PlayEntry(int index);

  int i = 0;
  bool playNow = false;
  float volumessss = 0;
  engine::SoundPlayer* player_ = nullptr;
  bool reportedNoPlayer_ = false;
};

}  // namespace game
