#pragma once
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays nothing, but keeps every voice's position as real sound would, so that the end of
// a clip can be observed headless.
class NullAudioDevice : public AudioDevice {
public:
  NullAudioDevice() { voices_.reserve(64); }  // a level's sounds start without allocating
  VoiceId Start(const SoundClip& clip, bool loop, float gain) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void SetPosition(VoiceId voice, float seconds) override;
  VoiceState State(VoiceId voice) const override;
  float Position(VoiceId voice) const override;
  void SetMasterGain(float gain) override { masterGain_ = gain; }
  void Update(float realSeconds) override;

  // What a listener would hear from a voice: its gain times the master gain (0 when stopped).
  float Loudness(VoiceId voice) const;
  float MasterGain() const { return masterGain_; }
  std::size_t VoiceCount() const { return voices_.size(); }

private:
  struct Voice {
    VoiceId id = 0;
    double length = 0;
    double position = 0;
    float gain = 1;
    bool loop = false;
    bool paused = false;
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;

  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float masterGain_ = 1;
};

}  // namespace engine
