#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene& scene = object_->GetScene();
  if (scene.Building() || !object_->ActiveInHierarchy() || destroyPending_) return;
  if (enabled)
    scene.Activate(*this);
  else
    scene.Deactivate(*this);
}

void Behaviour::NoteState() {
  const bool live = Live();
  const bool steps = started_ && live;
  if (steps != steps_) {
    steps_ = steps;
    ++runtime_->stepsChanged_;
  }
  if (live && !started_) runtime_->startsDue_ = true;
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->ActiveInHierarchy() && !destroyPending_;
}

Transform& Behaviour::GetTransform() const { return object_->GetTransform(); }
Prefs& Behaviour::GetPrefs() const { return GetRuntime().GetPrefs(); }
Log& Behaviour::GetLog() const { return GetRuntime().GetLog(); }
Random& Behaviour::GetRandom() const { return GetRuntime().GetRandom(); }
Scenes& Behaviour::GetScenes() const { return GetRuntime().GetScenes(); }

bool Behaviour::Call(std::string_view op, const OpArg& arg) {
  const OperationInfo* info = type_->Operation(op);
  if (!info) {
    GetLog().Warning("no operation " + type_->name + "." + std::string(op) + " on " + object_->Path());
    return false;
  }
  info->call(*this, arg);
  return true;
}

void Behaviour::StartSequence(std::string name, Sequence sequence) {
  GetRuntime().GetSequencer().Start(*this, std::move(name), std::move(sequence));
}
void Behaviour::StopSequence(std::string_view name) { GetRuntime().GetSequencer().Stop(*this, name); }
void Behaviour::StopAllSequences() { GetRuntime().GetSequencer().Stop(*this, {}); }
int Behaviour::RunningSequences(std::string_view name) const { return GetRuntime().GetSequencer().Count(*this, name); }

void Behaviour::Invoke(std::string op, float delay) {
  GetRuntime().GetSequencer().Invoke(*this, std::move(op), delay, 0);
}
void Behaviour::InvokeRepeating(std::string op, float delay, float rate) {
  if (rate <= 0) {
    GetLog().Warning("repeating call of " + op + " needs a positive rate; called once");
    rate = 0;
  }
  GetRuntime().GetSequencer().Invoke(*this, std::move(op), delay, rate);
}
void Behaviour::CancelInvoke(std::string_view op) { GetRuntime().GetSequencer().CancelInvoke(*this, op); }
void Behaviour::CancelInvoke() { GetRuntime().GetSequencer().CancelInvoke(*this, {}); }
bool Behaviour::IsInvoking(std::string_view op) const { return GetRuntime().GetSequencer().IsInvoking(*this, op); }

}  // namespace engine
