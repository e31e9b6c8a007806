#include "backends/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

// ALC_EXT_disconnect's query, spelled out: the browser's OpenAL headers have no alext.h.
constexpr ALCenum kAlcConnected = 0x313;

namespace backends {

struct OpenAlDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

namespace {

// A voice id: the slot number plus one in the low byte (0 there: a voice that never had a
// source), the slot's generation above it.
constexpr std::uint32_t kSlotBits = 8;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFu;
static_assert(OpenAlDevice::kSources < kSlotMask);

// A clip with no samples plays its length in silence (a looping one at least one sample),
// at a low rate so that it costs little, and never longer than this.
constexpr int kSilentRate = 1000;
constexpr double kLongestSilence = 600;

float Gain01(float gain) { return std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f); }

ALint SourceState(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles, engine::Log& log)
    : handles_(std::move(handles)), log_(log) {
  MakeCurrent();
  alGetError();
  for (std::size_t i = 0; i < kSources; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;  // fewer sources than asked: play on those
    // Not placed in space: at the listener, at full loudness whatever the distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    slots_.push_back({static_cast<std::uint32_t>(source)});
  }
  tellsDisconnect_ = alcIsExtensionPresent(handles_->device, "ALC_EXT_disconnect") == ALC_TRUE;
}

OpenAlDevice::~OpenAlDevice() {
  MakeCurrent();
  for (Slot& slot : slots_) {
    const ALuint source = slot.source;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }
  for (const auto& [clip, buffer] : buffers_) {
    const ALuint name = buffer.name;
    if (name) alDeleteBuffers(1, &name);
  }
  for (std::uint32_t retired : retired_) {
    const ALuint name = retired;
    alDeleteBuffers(1, &name);
  }
  // Another device may have been made current since; leave that one alone.
  if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(handles_->context);
  alcCloseDevice(handles_->device);
}

void OpenAlDevice::MakeCurrent() const {
  if (alcGetCurrentContext() != handles_->context) alcMakeContextCurrent(handles_->context);
}

engine::VoiceId OpenAlDevice::IdOf(std::size_t index) const {
  return (slots_[index].generation << kSlotBits) | static_cast<std::uint32_t>(index + 1);
}

OpenAlDevice::Slot* OpenAlDevice::Find(engine::VoiceId voice) {
  const std::uint32_t index = voice & kSlotMask;
  if (index == 0 || index > slots_.size()) return nullptr;
  Slot& slot = slots_[index - 1];
  if (!slot.busy || slot.generation != (voice >> kSlotBits)) return nullptr;
  return &slot;
}

const OpenAlDevice::Slot* OpenAlDevice::Find(engine::VoiceId voice) const {
  return const_cast<OpenAlDevice*>(this)->Find(voice);
}

void OpenAlDevice::Release(Slot& slot) {
  alSourceStop(slot.source);
  alSourcei(slot.source, AL_BUFFER, 0);
  slot.busy = false;
  slot.generation = (slot.generation + 1) & kGenerationMask;
}

const OpenAlDevice::Buffer* OpenAlDevice::BufferFor(const engine::SoundClip& clip) {
  if (!clip.samples.empty() || !clip.undecoded) return BufferOf(clip, clip);
  // Read by a run that had no sound device at first: decoded once, on its first play.
  if (auto found = buffers_.find(&clip); found != buffers_.end()) return found->second.name ? &found->second : nullptr;
  engine::SoundClip decoded;
  if (const std::string why = engine::LoadSound(*clip.undecoded, decoded); !why.empty()) {
    log_.Warning("sound: \"" + clip.source + "\" cannot be decoded (" + why + "); it is not played");
    buffers_[&clip];  // not tried again
    return nullptr;
  }
  return BufferOf(clip, decoded);
}

const OpenAlDevice::Buffer* OpenAlDevice::BufferOf(const engine::SoundClip& clip, const engine::SoundClip& sound) {
  const bool silent = sound.samples.empty();
  const double wanted =
      std::isfinite(sound.length) ? std::clamp(static_cast<double>(sound.length), 0.0, kLongestSilence) : 0.0;
  // One AL buffer holds at most INT_MAX bytes.
  const std::size_t samples =
      silent ? std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(wanted * kSilentRate)))
             : std::min(sound.samples.size(), static_cast<std::size_t>(INT_MAX) / sizeof(std::int16_t));
  const int rate = silent ? kSilentRate : sound.sampleRate;

  auto found = buffers_.find(&clip);
  if (found != buffers_.end()) {
    if (found->second.samples == samples && found->second.rate == rate)
      return found->second.name ? &found->second : nullptr;
    // The clip's sound changed: a source may still hold the old buffer, so it goes at the end.
    if (found->second.name) retired_.push_back(found->second.name);
    buffers_.erase(found);
  }

  Buffer& buffer = buffers_[&clip];
  buffer.samples = samples;
  buffer.rate = rate;
  if (rate <= 0 || rate > 768000) {
    log_.Warning("sound: \"" + clip.source + "\" has a sample rate of " + std::to_string(rate) + " and is not played");
    return nullptr;
  }
  const std::vector<std::int16_t> silence(silent ? samples : 0, std::int16_t{0});
  const std::int16_t* data = silent ? silence.data() : sound.samples.data();
  alGetError();
  ALuint name = 0;
  alGenBuffers(1, &name);
  if (alGetError() == AL_NO_ERROR)
    alBufferData(name, AL_FORMAT_MONO16, data, static_cast<ALsizei>(samples * sizeof(std::int16_t)), rate);
  if (alGetError() != AL_NO_ERROR) {
    if (name) alDeleteBuffers(1, &name);
    log_.Warning("sound: the sound device refused \"" + clip.source + "\"; it is not played");
    return nullptr;
  }
  buffer.name = static_cast<std::uint32_t>(name);
  buffer.length = static_cast<double>(samples) / rate;
  return &buffer;
}

OpenAlDevice::Slot* OpenAlDevice::FreeSlot() {
  for (Slot& slot : slots_)
    if (!slot.busy) return &slot;
  for (Slot& slot : slots_)
    if (SourceState(slot.source) == AL_STOPPED) {
      Release(slot);
      return &slot;
    }
  // Every source sounds: the oldest sound that ends by itself makes way.
  Slot* oldest = nullptr;
  for (Slot& slot : slots_)
    if (!slot.loop && (!oldest || slot.started < oldest->started)) oldest = &slot;
  if (oldest) {
    Release(*oldest);
    return oldest;
  }
  if (!warnedFull_)
    log_.Warning("sound: all " + std::to_string(slots_.size()) +
                 " sources hold looping sounds; further sounds are not played");
  warnedFull_ = true;
  return nullptr;
}

engine::VoiceId OpenAlDevice::Start(const engine::SoundClip& clip, bool loop, float gain) {
  MakeCurrent();
  if (!loop && clip.samples.empty() && !(clip.length > 0)) {
    // An empty clip that does not loop is over as soon as it starts: a voice that reads
    // Stopped, as on the silent device.
    silentIds_ = (silentIds_ + 1) & kGenerationMask;
    if (silentIds_ == 0) silentIds_ = 1;
    return silentIds_ << kSlotBits;
  }
  const Buffer* buffer = BufferFor(clip);
  if (!buffer) return 0;
  Slot* slot = FreeSlot();
  if (!slot) return 0;
  slot->busy = true;
  slot->loop = loop;
  slot->gain = Gain01(gain);
  slot->length = buffer->length;
  slot->started = ++starts_;
  const ALuint source = slot->source;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->name));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, slot->gain);
  alSourcePlay(source);
  return IdOf(static_cast<std::size_t>(slot - slots_.data()));
}

void OpenAlDevice::Stop(engine::VoiceId voice) {
  MakeCurrent();
  if (Slot* slot = Find(voice)) Release(*slot);
}

void OpenAlDevice::SetPaused(engine::VoiceId voice, bool paused) {
  MakeCurrent();
  Slot* slot = Find(voice);
  if (!slot) return;
  const ALint state = SourceState(slot->source);
  if (paused && state == AL_PLAYING) alSourcePause(slot->source);
  if (!paused && state == AL_PAUSED) alSourcePlay(slot->source);
}

void OpenAlDevice::SetGain(engine::VoiceId voice, float gain) {
  MakeCurrent();
  Slot* slot = Find(voice);
  const float g = Gain01(gain);
  if (!slot || slot->gain == g) return;  // the players push their gain every frame
  slot->gain = g;
  alSourcef(slot->source, AL_GAIN, g);
}

void OpenAlDevice::SetLoop(engine::VoiceId voice, bool loop) {
  MakeCurrent();
  Slot* slot = Find(voice);
  if (!slot || slot->loop == loop) return;
  slot->loop = loop;
  alSourcei(slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::SetPosition(engine::VoiceId voice, float seconds) {
  MakeCurrent();
  Slot* slot = Find(voice);
  if (!slot || !std::isfinite(seconds)) return;
  const double at = std::max(0.0, static_cast<double>(seconds));
  if (at < slot->length) {
    alSourcef(slot->source, AL_SEC_OFFSET, static_cast<float>(at));
  } else if (slot->loop) {
    alSourcef(slot->source, AL_SEC_OFFSET, 0);  // the end of a loop is its start
  } else {
    Release(*slot);  // moved to its end: over
  }
}

engine::VoiceState OpenAlDevice::State(engine::VoiceId voice) const {
  MakeCurrent();
  const Slot* slot = Find(voice);
  if (!slot) return engine::VoiceState::Stopped;
  switch (SourceState(slot->source)) {
    case AL_PLAYING: return engine::VoiceState::Playing;
    case AL_PAUSED: return engine::VoiceState::Paused;
    default: return engine::VoiceState::Stopped;
  }
}

float OpenAlDevice::Position(engine::VoiceId voice) const {
  MakeCurrent();
  const Slot* slot = Find(voice);
  if (!slot || SourceState(slot->source) == AL_STOPPED) return 0;
  ALfloat seconds = 0;
  alGetSourcef(slot->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlDevice::SetMasterGain(float gain) {
  MakeCurrent();
  const float g = Gain01(gain);
  if (g == master_) return;
  master_ = g;
  alListenerf(AL_GAIN, g);
}

void OpenAlDevice::Update(float) {
  MakeCurrent();
  for (Slot& slot : slots_)
    if (slot.busy && SourceState(slot.source) == AL_STOPPED) Release(slot);
  // A device unplugged mid-run stops every source: the game goes on silent.
  if (tellsDisconnect_ && !warnedLost_) {
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(handles_->device, kAlcConnected, 1, &connected);
    if (connected == ALC_FALSE) {
      log_.Warning("sound: the sound device was disconnected; the game goes on without sound");
      warnedLost_ = true;
    }
  }
}

std::unique_ptr<engine::AudioDevice> MakeOpenAlDevice(engine::Log& log) {
  auto handles = std::make_unique<OpenAlDevice::Handles>();
  handles->device = alcOpenDevice(nullptr);
  if (!handles->device) {
    log.Warning("sound: no sound device could be opened; the game plays without sound");
    return nullptr;
  }
  handles->context = alcCreateContext(handles->device, nullptr);
  if (!handles->context || alcMakeContextCurrent(handles->context) == ALC_FALSE) {
    if (handles->context) alcDestroyContext(handles->context);
    alcCloseDevice(handles->device);
    log.Warning("sound: the sound device gave no playing context; the game plays without sound");
    return nullptr;
  }
  const char* name = alcGetString(handles->device, ALC_DEVICE_SPECIFIER);
  const std::string deviceName = name ? name : "?";
  auto device = std::make_unique<OpenAlDevice>(std::move(handles), log);
  if (device->SourceCount() == 0) {
    log.Warning("sound: the sound device \"" + deviceName + "\" has no sources; the game plays without sound");
    return nullptr;
  }
  log.Info("sound: playing on \"" + deviceName + "\" with " + std::to_string(device->SourceCount()) + " sources");
  return device;
}

}  // namespace backends
