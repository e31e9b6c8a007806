#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <random>

#include "engine/EngineTypes.h"

namespace engine {

namespace {
std::uint32_t SeedFrom(std::uint32_t seed) {
  if (seed != 0) return seed;
  std::random_device device;
  return device();
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : app_(std::move(options.app)),
      sequencer_(time_, log_),
      random_(SeedFrom(options.seed)),
      clock_(std::move(options.clock)),
      links_(log_, std::move(options.linkOpener)),
      scenes_(*this),
      active_(std::make_unique<Scene>(*this, "", -1)),
      kept_(std::make_unique<Scene>(*this, "(kept across loads)", -1)) {
  RegisterEngineTypes();
  log_.SetEcho(options.echoLog);
  if (!options.prefsStorage) options.prefsStorage = std::make_unique<MemoryPrefsStorage>();
  prefs_ = std::make_unique<Prefs>(std::move(options.prefsStorage), &log_);
}

Runtime::~Runtime() {
  active_->Unload();
  kept_->Unload();
  sequencer_.Compact();
  serviceById_.clear();
  services_.clear();
}

std::size_t Runtime::NextServiceId() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->Parent()) root = root->Parent();
  if (&root->GetScene() == kept_.get()) return;
  kept_->AdoptRoot(root->GetScene().ReleaseRoot(*root));
}

SceneObject* Runtime::Find(std::string_view path) const {
  if (SceneObject* o = active_->Find(path)) return o;
  return kept_->Find(path);
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  if (SceneObject* o = active_->FindWithTag(tag)) return o;
  return kept_->FindWithTag(tag);
}

void Runtime::Frame(float realSeconds) {
  const float real = std::clamp(realSeconds, 0.0f, Time::kMaxFrameTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * std::max(0.0f, time_.timeScale);
  time_.unscaledTime += real;
  time_.time += time_.deltaTime;

  // 1. Input.
  for (std::size_t i = 0; i < inputHooks_.size(); ++i) inputHooks_[i]();  // a hook may add hooks

  // 2. Fixed steps, as scaled time accumulates.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-7 >= Time::kFixedStep && steps < Time::kMaxStepsPerFrame) {
    for (std::size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i](Time::kFixedStep);
    fixedAccumulator_ -= Time::kFixedStep;
    ++steps;
  }
  if (steps == Time::kMaxStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, Time::kFixedStep);

  // 3. Start, then Update, in scene order. Behaviours added from here on wait for the next
  // frame; a class with no step of its own is never visited.
  starting_.clear();
  updating_.clear();
  lateUpdating_.clear();
  for (Scene* scene : {active_.get(), kept_.get()}) {
    const Scene::FrameLists& lists = scene->FrameOrder();
    starting_.insert(starting_.end(), lists.start.begin(), lists.start.end());
    updating_.insert(updating_.end(), lists.update.begin(), lists.update.end());
    lateUpdating_.insert(lateUpdating_.end(), lists.lateUpdate.begin(), lists.lateUpdate.end());
  }
  if (!starting_.empty()) {
    for (Behaviour* b : starting_)
      if (!b->started_ && b->IsActiveAndEnabled()) {
        b->started_ = true;
        b->Start();
      }
    active_->DropStarted();
    kept_->DropStarted();
  }
  for (Behaviour* b : updating_) {
    assert(b->Live() == b->IsActiveAndEnabled());
    if (b->started_ && b->Live()) b->Update();
  }

  // 4. Delayed calls, then sequences.
  sequencer_.RunDueCalls();
  sequencer_.ResumeDue();

  // 5. Late updates, then end-of-frame waits.
  for (Behaviour* b : lateUpdating_) {
    assert(b->Live() == b->IsActiveAndEnabled());
    if (b->started_ && b->Live()) b->LateUpdate();
  }
  sequencer_.ResumeEndOfFrame();

  // 6. Destruction, then a requested scene load.
  active_->FlushDestroyed();
  kept_->FlushDestroyed();
  scenes_.PerformPendingLoad();
  sequencer_.Compact();
}

void Runtime::ReplaceActiveScene(const std::string& name, int buildIndex, const SceneSource& source) {
  active_->Unload();
  sequencer_.Compact();
  active_ = std::make_unique<Scene>(*this, name, buildIndex);
  active_->BeginBuild();
  if (!source.build)
    log_.Error("scene \"" + name + "\" has no source to build it from; it starts empty");
  else if (!source.build(name, *active_))
    log_.Error("scene \"" + name + "\" could not be built; it starts empty");
  active_->EndBuild();
}

}  // namespace engine
