/*
 * Turns a player's settings into voices on the listener's device. Play and PlayOneShot start
 * voices and keep their ids; Sync, called from the listener's Tick, pushes gain and loop to them
 * and drops those that ended. One paused_ flag covers the main voice and the one-shots together,
 * so each path that starts, pauses or stops voices must keep it in step.
 */
#include "engine/audio/SoundPlayer.h"

#include <algorithm>

#include "engine/audio/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

Listener& SoundPlayer::GetListener() const { return Listener::Of(GetRuntime()); }

// Leaves out the listener volume, which the device applies as master gain; including it would
// count it twice.
float SoundPlayer::Gain() const { return mute ? 0.0f : ClampVolume(volume); }

float SoundPlayer::EffectiveVolume() const { return Gain() * GetListener().EffectiveVolume(); }

bool SoundPlayer::CanPlay(std::string_view what) {
  if (IsActiveAndEnabled()) return true;
  GetLog().Warning("SoundPlayer on " + Object().Path() + " is disabled and cannot " + std::string(what));
  return false;
}

void SoundPlayer::Play() {
  if (!CanPlay("play")) return;
  if (!clip) {
    GetLog().Warning("SoundPlayer on " + Object().Path() + " has no clip to play");
    return;
  }
  AudioDevice& device = GetListener().Device();
  if (voice_) device.Stop(voice_);
  // Clearing paused_ covers the whole player, so one-shots held by an earlier Pause must resume
  // too.
  if (paused_)
    for (const OneShot& s : oneShots_) device.SetPaused(s.voice, false);
  paused_ = false;
  voice_ = device.Start(*clip, loop, Gain());
}

void SoundPlayer::Stop() { StopAll(); }

void SoundPlayer::Pause() {
  if (paused_) return;
  AudioDevice& device = GetListener().Device();
  const bool mainPlays = voice_ && device.State(voice_) == VoiceState::Playing;
  // With nothing sounding the flag stays clear, so IsPaused() does not report a pause of nothing.
  if (!mainPlays && oneShots_.empty()) return;
  if (mainPlays) device.SetPaused(voice_, true);
  for (const OneShot& s : oneShots_) device.SetPaused(s.voice, true);
  paused_ = true;
}

void SoundPlayer::UnPause() {
  if (!paused_) return;
  AudioDevice& device = GetListener().Device();
  if (voice_) device.SetPaused(voice_, false);
  for (const OneShot& s : oneShots_) device.SetPaused(s.voice, false);
  paused_ = false;
}

void SoundPlayer::PlayOneShot(SoundClip* oneShot, float volumeScale) {
  if (!CanPlay("play a one-shot")) return;
  if (!oneShot) {
    GetLog().Warning("SoundPlayer on " + Object().Path() + ": one-shot without a clip");
    return;
  }
  AudioDevice& device = GetListener().Device();
  // Ended voices go first, so they do not use up places and push out a one-shot that is still
  // heard.
  std::erase_if(oneShots_, [&](const OneShot& s) { return device.State(s.voice) == VoiceState::Stopped; });
  // The list is in start order, so the front is the oldest. Removing it at 16 leaves room for the
  // new one within the reserved capacity.
  if (oneShots_.size() >= kMaxOneShots) {
    device.Stop(oneShots_.front().voice);
    oneShots_.erase(oneShots_.begin());
  }
  const float scale = ClampVolume(volumeScale);
  // With volume 0.5 and volumeScale 0.5 the voice starts at gain 0.25. The scale is stored so that
  // Sync can work the gain out again when volume changes.
  const VoiceId v = device.Start(*oneShot, false, Gain() * scale);
  // An id alone is not enough: the null device returns one for an empty clip that is already over.
  if (v && device.State(v) != VoiceState::Stopped) {
    if (paused_) device.SetPaused(v, true);  // a paused player stays silent
    oneShots_.push_back({v, scale});
    ++oneShotsPlayed_;
  }
}

bool SoundPlayer::IsPlaying() const {
  return voice_ && !paused_ && GetListener().Device().State(voice_) == VoiceState::Playing;
}

float SoundPlayer::time() const {
  if (!voice_) return 0;
  const AudioDevice& device = GetListener().Device();
  // voice_ may still name a voice that ended since the last Sync, so the device is asked.
  return device.State(voice_) == VoiceState::Stopped ? 0.0f : device.Position(voice_);
}

void SoundPlayer::SetTime(float seconds) {
  if (voice_) GetListener().Device().SetPosition(voice_, seconds);
}

void SoundPlayer::OnEnable() {
  Listener& listener = GetListener();
  listener.Register(*this);
  registered_ = true;
  // Without a clip this is skipped quietly, whereas Play would log a warning.
  if (playOnAwake && clip) Play();
}

void SoundPlayer::OnDisable() {
  StopAll();
  if (registered_) GetListener().Unregister(*this);
  registered_ = false;
}

void SoundPlayer::StopAll() {
  // With no voices held there is nothing to stop, so the listener is not looked up.
  if (!voice_ && oneShots_.empty()) {
    paused_ = false;
    return;
  }
  AudioDevice& device = GetListener().Device();
  if (voice_) device.Stop(voice_);
  for (const OneShot& s : oneShots_) device.Stop(s.voice);
  voice_ = 0;
  oneShots_.clear();
  paused_ = false;
}

void SoundPlayer::Sync(AudioDevice& device) {
  volume = ClampVolume(volume);
  const float gain = Gain();
  if (voice_) {
    if (device.State(voice_) == VoiceState::Stopped) {
      voice_ = 0;
    } else {
      device.SetGain(voice_, gain);
      device.SetLoop(voice_, loop);
    }
  }
  std::erase_if(oneShots_, [&](const OneShot& s) { return device.State(s.voice) == VoiceState::Stopped; });
  for (const OneShot& s : oneShots_) device.SetGain(s.voice, gain * s.scale);
  // Once the last voice is gone the pause ends too; otherwise the next one-shot would start
  // paused.
  if (!voice_ && oneShots_.empty()) paused_ = false;
}

// Stops nothing on a device; it only drops the ids, as the listener is about to replace the device
// that issued them.
void SoundPlayer::ForgetVoices() {
  voice_ = 0;
  oneShots_.clear();
  paused_ = false;
}

}  // namespace engine
