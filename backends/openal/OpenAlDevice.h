#pragma once
// The desktop sound device: OpenAL (OpenAL Soft on Linux). The OpenAL headers stay in the .cpp.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {
class Log;
}

namespace backends {

// Voices play on a fixed pool of sources; a voice id carries its source's slot and the
// slot's generation, so an id kept after its sound ended never reaches the sound that
// reuses the source. Each clip is uploaded once, on first play, and kept for the run (clips
// are never freed while the game runs). Sound is not placed in space: every voice plays at
// the listener.
class OpenAlDevice final : public engine::AudioDevice {
public:
  // The OpenAL device and context, defined where the OpenAL headers are.
  struct Handles;

  static constexpr std::size_t kSources = 32;

  OpenAlDevice(std::unique_ptr<Handles> handles, engine::Log& log);
  ~OpenAlDevice() override;
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  engine::VoiceId Start(const engine::SoundClip& clip, bool loop, float gain) override;
  void Stop(engine::VoiceId voice) override;
  void SetPaused(engine::VoiceId voice, bool paused) override;
  void SetGain(engine::VoiceId voice, float gain) override;
  void SetLoop(engine::VoiceId voice, bool loop) override;
  void SetPosition(engine::VoiceId voice, float seconds) override;
  engine::VoiceState State(engine::VoiceId voice) const override;
  float Position(engine::VoiceId voice) const override;
  void SetMasterGain(float gain) override;
  void Update(float realSeconds) override;

  std::size_t SourceCount() const { return slots_.size(); }
  std::size_t BufferCount() const { return buffers_.size(); }

private:
  struct Slot {
    std::uint32_t source = 0;      // the AL source name
    std::uint32_t generation = 1;  // bumped whenever the slot is freed
    bool busy = false;
    bool loop = false;
    float gain = 1;
    double length = 0;          // seconds of the attached buffer
    std::uint64_t started = 0;  // start order, for taking the oldest
  };
  struct Buffer {
    std::uint32_t name = 0;  // the AL buffer name
    std::size_t samples = 0;
    int rate = 0;
    double length = 0;
  };

  void MakeCurrent() const;
  const Buffer* BufferFor(const engine::SoundClip& clip);
  // The buffer kept for `clip`, holding `sound`'s samples (the clip's own, or decoded from it).
  const Buffer* BufferOf(const engine::SoundClip& clip, const engine::SoundClip& sound);
  Slot* Find(engine::VoiceId voice);
  const Slot* Find(engine::VoiceId voice) const;
  Slot* FreeSlot();
  void Release(Slot& slot);
  engine::VoiceId IdOf(std::size_t index) const;

  std::unique_ptr<Handles> handles_;
  engine::Log& log_;
  std::vector<Slot> slots_;
  std::unordered_map<const engine::SoundClip*, Buffer> buffers_;
  std::vector<std::uint32_t> retired_;  // buffers of clips whose samples changed; freed at the end
  std::uint64_t starts_ = 0;
  std::uint32_t silentIds_ = 0;  // ids of voices over as soon as they start
  float master_ = -1;            // the listener gain last set
  bool warnedFull_ = false;
  bool tellsDisconnect_ = false;  // the device reports being unplugged
  bool warnedLost_ = false;
};

// Opens the default sound device. Null, with one log line, when there is none: the run then
// keeps its silent device.
std::unique_ptr<engine::AudioDevice> MakeOpenAlDevice(engine::Log& log);

}  // namespace backends
