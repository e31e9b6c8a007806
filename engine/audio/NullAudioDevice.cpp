/*
 * Simulates playback as a list of voices whose positions move only in Update. Start adds a voice,
 * the setters change it through Find, and Stop or reaching the end removes it. An id without an
 * entry therefore reads as Stopped, and setters ignore it.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundClip.h"

namespace engine {

VoiceId NullAudioDevice::Start(const SoundClip& clip, bool loop, float gain) {
  VoiceId id = next_++;
  // Zero means no voice, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  // A length that is negative, infinite or not a number counts as 0.
  const double length = std::isfinite(clip.length) ? std::max(0.0, static_cast<double>(clip.length)) : 0.0;
  // A silent, empty clip that does not loop is over as soon as it starts.
  if (length <= 0 && !loop) return id;
  voices_.push_back({id, length, 0, gain, loop, false});
  return id;
}

void NullAudioDevice::Stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioDevice::SetPaused(VoiceId voice, bool paused) {
  if (Voice* v = Find(voice)) v->paused = paused;
}

void NullAudioDevice::SetGain(VoiceId voice, float gain) {
  if (Voice* v = Find(voice)) v->gain = gain;
}

void NullAudioDevice::SetLoop(VoiceId voice, bool loop) {
  if (Voice* v = Find(voice)) v->loop = loop;
}

void NullAudioDevice::SetPosition(VoiceId voice, float seconds) {
  Voice* v = Find(voice);
  if (!v || !std::isfinite(seconds)) return;
  // Seeking to the very end is allowed; a voice that does not loop is then removed by the next
  // Update.
  v->position = std::clamp(static_cast<double>(seconds), 0.0, v->length);
}

VoiceState NullAudioDevice::State(VoiceId voice) const {
  const Voice* v = Find(voice);
  if (!v) return VoiceState::Stopped;
  return v->paused ? VoiceState::Paused : VoiceState::Playing;
}

float NullAudioDevice::Position(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? static_cast<float>(v->position) : 0.0f;
}

float NullAudioDevice::Loudness(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused ? v->gain * masterGain_ : 0.0f;
}

void NullAudioDevice::Update(float realSeconds) {
  // Time never runs backwards here: a negative or non-finite step counts as 0.
  const double dt = std::isfinite(realSeconds) ? std::max(0.0f, realSeconds) : 0.0;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    v.position += dt;
    if (v.position < v.length) continue;
    // The overshoot carries into the next round: with length 2, position 1.5 and a step of 1, 2.5
    // wraps to 0.5. A zero length must not reach fmod, which would give not-a-number.
    if (v.loop && v.length > 0)
      v.position = std::fmod(v.position, v.length);
    else if (v.loop)
      v.position = 0;
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.length; });
}

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) {
  // The pointer is good only until voices_ is next changed.
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

}  // namespace engine
