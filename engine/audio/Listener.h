#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Runtime;
class SoundPlayer;

// The run's audio: the device and the global listener volume, the game's master mute. Play
// positions move with unscaled time: real sound goes on while the game pauses with a time
// scale of 0.01 or 0.
class Listener {
public:
  // The run's listener, created with a null device on first use.
  static Listener& Of(Runtime& runtime);

  Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();

  float volume = 1;  // 0..1 (clamped when applied); 0 silences every player

  float EffectiveVolume() const;
  AudioDevice& Device() { return *device_; }
  // A backend installs its device before anything plays; sounds playing on the old device
  // are stopped.
  void SetDevice(std::unique_ptr<AudioDevice> device);

  // Once a frame, with the frame's real time.
  void Tick(float realSeconds);

  // Players on active objects, for the per-frame volume and loop updates.
  void Register(SoundPlayer& player);
  void Unregister(SoundPlayer& player);

private:
  std::unique_ptr<AudioDevice> device_;
  std::vector<SoundPlayer*> players_;
};

// A volume brought into 0..1; not-a-number counts as silence.
float ClampVolume(float v);

}  // namespace engine
