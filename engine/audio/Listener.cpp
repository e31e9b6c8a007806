/*
 * Ties one audio device to a runtime and drives it through an input hook. Each Tick sets the
 * master gain, advances the device, then syncs the registered players, so they see voices that
 * ended in that same step.
 */
#include "engine/audio/Listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"

namespace engine {

float ClampVolume(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }

Listener& Listener::Of(Runtime& runtime) {
  if (Listener* l = runtime.Service<Listener>()) return *l;
  auto listener = std::make_shared<Listener>();
  Listener& ref = *listener;
  runtime.SetService(std::move(listener));
  Time& time = runtime.GetTime();
  // The hook holds plain references, so the listener and the Time must outlive it.
  runtime.AddInputHook([&ref, &time] { ref.Tick(time.unscaledDeltaTime); });
  return ref;
}

Listener::Listener() : device_(std::make_unique<NullAudioDevice>()) { players_.reserve(256); }

Listener::~Listener() = default;

float Listener::EffectiveVolume() const { return ClampVolume(volume); }

void Listener::SetDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  // Voice ids belong to the old device; kept, they could name unrelated voices on the new one.
  for (SoundPlayer* p : players_) p->ForgetVoices();
  device_ = std::move(device);
  device_->SetMasterGain(EffectiveVolume());
}

void Listener::Tick(float realSeconds) {
  device_->SetMasterGain(EffectiveVolume());
  device_->Update(realSeconds);
  for (SoundPlayer* p : players_) p->Sync(*device_);
}

void Listener::Register(SoundPlayer& player) {
  if (std::find(players_.begin(), players_.end(), &player) == players_.end()) players_.push_back(&player);
}

void Listener::Unregister(SoundPlayer& player) { std::erase(players_, &player); }

}  // namespace engine
