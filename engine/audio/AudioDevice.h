#pragma once
#include <cstdint>

namespace engine {

class SoundClip;

// A sound playing on the device; 0 is no voice.
using VoiceId = std::uint32_t;

enum class VoiceState { Stopped, Playing, Paused };

// Where sound goes: the desktop and browser backends implement it; the null device stands
// in headless. Gains are 0..1; the device multiplies each voice's gain by the master gain.
// A voice that is not looping ends by itself at its clip's end and then reads Stopped.
class AudioDevice {
public:
  virtual ~AudioDevice() = default;

  // Starts a voice at the clip's beginning; 0 when the device cannot play it.
  virtual VoiceId Start(const SoundClip& clip, bool loop, float gain) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  virtual void SetPosition(VoiceId voice, float seconds) = 0;
  virtual VoiceState State(VoiceId voice) const = 0;
  virtual float Position(VoiceId voice) const = 0;  // seconds into the clip; 0 when stopped
  virtual void SetMasterGain(float gain) = 0;
  // Once a frame with the frame's real time: a real device polls its sources, the null
  // device moves its play positions.
  virtual void Update(float realSeconds) = 0;
};

}  // namespace engine
