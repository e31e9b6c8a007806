#include "engine/core/Behaviour.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Sanitizer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

constexpr bool kPoolBehaviours = !kAddressSanitizer;  // let the sanitizer see each behaviour's life

// Slots by size in steps of 8 bytes, carved in order from blocks of 16 KiB; a freed slot waits for
// the next behaviour of its size, and blocks are kept for the process. A block starts at the
// heap's alignment and a class's size is a multiple of its alignment, so every slot is aligned
// for a class of its size. Behaviours may be made on a loading thread and freed on the main one.
class BehaviourPool {
public:
  void* Take(std::size_t size) {
    const std::size_t c = (size - 1) / kGrain;
    if (c >= kClasses) return ::operator new(size);
    std::lock_guard lock(mutex_);
    Slots& s = slots_[c];
    if (Free* f = s.free) {
      s.free = f->next;
      return f;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    if (s.next == s.end) {
      const std::size_t slots = kBlockBytes / bytes;
      blocks_.emplace_back(new std::byte[slots * bytes]);
      s.next = blocks_.back().get();
      s.end = s.next + slots * bytes;
    }
    void* slot = s.next;
    s.next += bytes;
    return slot;
  }

  void Give(void* slot, std::size_t size) noexcept {
    const std::size_t c = (size - 1) / kGrain;
    if (c >= kClasses) return ::operator delete(slot);
    std::lock_guard lock(mutex_);
    auto* f = static_cast<Free*>(slot);
    f->next = slots_[c].free;
    slots_[c].free = f;
  }

private:
  static constexpr std::size_t kGrain = 8, kClasses = 128;  // up to 1 KiB
  static constexpr std::size_t kBlockBytes = 16 * 1024;
  struct Free {
    Free* next;
  };
  struct Slots {
    Free* free = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };
  std::mutex mutex_;
  std::array<Slots, kClasses> slots_{};
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

// Never destroyed: a behaviour may outlive every other static.
BehaviourPool& BehaviourSlots() {
  static BehaviourPool* const pool = new BehaviourPool;
  return *pool;
}

}  // namespace

void* Behaviour::operator new(std::size_t size) {
  return kPoolBehaviours ? BehaviourSlots().Take(size) : ::operator new(size);
}

void Behaviour::operator delete(void* behaviour, std::size_t size) noexcept {
  if (kPoolBehaviours)
    BehaviourSlots().Give(behaviour, size);
  else
    ::operator delete(behaviour);
}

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
