#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Listener;

// Plays sound clips from its object. The main voice plays `clip`; one-shots overlap it and
// each other. Only the main voice counts for IsPlaying() and time(), and a one-shot never
// changes `clip`: the game asks "is the music on" and "which clip is in the player" while
// clicks and thunder play through the same player. Stop, Pause, UnPause, mute and volume
// apply to every voice of the player. Disabling the player, or deactivating its object,
// stops everything. Positions advance with unscaled time (see Listener).
class SoundPlayer : public Behaviour {
public:
  SoundPlayer() { oneShots_.reserve(kMaxOneShots); }
  static constexpr std::string_view kTypeName = "SoundPlayer";
  static void Describe(TypeBuilder<SoundPlayer>& t) {
    t.Field("clip", &SoundPlayer::clip)
        .Field("loop", &SoundPlayer::loop)
        .Field("volume", &SoundPlayer::volume)
        .Field("playOnAwake", &SoundPlayer::playOnAwake)
        .Field("mute", &SoundPlayer::mute)
        .Op("Play", &SoundPlayer::Play)
        .Op("Stop", &SoundPlayer::Stop)
        .Op("Pause", &SoundPlayer::Pause)
        .Op("UnPause", &SoundPlayer::UnPause);
  }

  SoundClip* clip = nullptr;
  bool loop = false;
  float volume = 1;  // kept within 0..1 from the next frame on
  // Off unless the content asks: a forgotten flag is then silence, not every horn and
  // click sounding at scene start.
  bool playOnAwake = false;
  bool mute = false;  // silent but still playing

  // Plays `clip` from its start (again, when it is already playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever else plays, at volume times volumeScale.
  void PlayOneShot(SoundClip* oneShot, float volumeScale = 1);

  bool IsPlaying() const;  // the main voice plays (false while paused)
  bool IsPaused() const { return paused_; }
  float time() const;  // seconds into the main voice's clip; 0 when it is not playing
  void SetTime(float seconds);
  // How loud the player plays: volume, mute and the listener volume together.
  float EffectiveVolume() const;
  int OneShotCount() const { return static_cast<int>(oneShots_.size()); }
  int OneShotsPlayed() const { return oneShotsPlayed_; }  // started since the player was made

  void OnEnable() override;
  void OnDisable() override;

  static constexpr std::size_t kMaxOneShots = 16;  // beyond this the oldest one-shot stops

private:
  friend class Listener;
  struct OneShot {
    VoiceId voice = 0;
    float scale = 1;
  };
  Listener& GetListener() const;
  float Gain() const;
  bool CanPlay(std::string_view what);
  void StopAll();
  void Sync(AudioDevice& device);  // pushes volume and loop, forgets voices that ended
  void ForgetVoices();             // the device was replaced

  VoiceId voice_ = 0;
  bool paused_ = false;
  bool registered_ = false;
  std::vector<OneShot> oneShots_;
  int oneShotsPlayed_ = 0;
};

}  // namespace engine
