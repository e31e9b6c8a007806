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

template <bool kLate>
void Runtime::RunSteps(Scene::StepList& list) {
  if (list.liveAt != stepsChanged_) {
    list.live.clear();
    list.runs.clear();
    for (Behaviour* b : list.all) {
      assert(b->steps_ == (b->started_ && b->IsActiveAndEnabled()));
      if (!b->steps_) continue;
      // One made as some other class than its table says gets the virtual call.
      const StepRun each = !b->exactType_ ? &detail::StepEach<Behaviour, kLate>
                           : kLate        ? b->type_->lateUpdateRun
                                          : b->type_->updateRun;
      assert(each);
      if (list.runs.empty() || list.runs.back().each != each) list.runs.push_back({list.live.size(), 0, each});
      ++list.runs.back().count;
      list.live.push_back(b);
    }
    list.liveAt = stepsChanged_;
  }
  const auto step = [](Behaviour& b) {
    if constexpr (kLate)
      b.LateUpdate();
    else
      b.Update();
  };
  for (const Scene::StepList::Run& run : list.runs) {
    // A lone one costs less through its virtual call than through a stretch's.
    std::size_t ran = 1;
    if (run.count == 1)
      step(*list.live[run.begin]);
    else
      ran = run.each(list.live.data() + run.begin, run.count, stepsChanged_);
    if (stepsChanged_ != list.liveAt) {
      // That step started, stopped or removed some behaviour: the rest of the list goes by
      // each one's flag as it stands when its turn comes, so one switched on further down
      // runs this frame and one switched off does not.
      auto at = std::find(list.all.begin(), list.all.end(), list.live[run.begin + ran - 1]);
      for (++at; at < list.all.end(); ++at)
        if ((*at)->steps_) step(**at);
      return;
    }
  }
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

  // 3. Start, then Update, in scene order. The lists are read in place: a scene rebuilds them
  // only here, when its tree changed, so behaviours added from here on wait for the next
  // frame, and destroyed ones stay listed (and skipped) until the frame's end. A class with no
  // step of its own is never visited.
  Scene* const scenes[] = {active_.get(), kept_.get()};
  Scene::FrameLists* const lists[] = {&scenes[0]->FrameOrder(), &scenes[1]->FrameOrder()};
  // Most of a level waits unstarted on inactive objects; nothing of it can start until some
  // behaviour becomes live.
  if (startsDue_) {
    startsDue_ = false;
    bool started = false;
    for (const Scene::FrameLists* l : lists)
      for (Behaviour* b : l->start)
        if (!b->started_ && b->IsActiveAndEnabled()) {
          b->started_ = true;
          b->NoteState();
          started = true;
          b->Start();
        }
    if (started) {
      scenes[0]->DropStarted();
      scenes[1]->DropStarted();
    }
  } else {
    assert(!scenes[0]->StartWaiting() && !scenes[1]->StartWaiting());
  }
  for (Scene::FrameLists* l : lists) RunSteps<false>(l->update);

  // 4. Delayed calls, then sequences.
  sequencer_.RunDueCalls();
  sequencer_.ResumeDue();

  // 5. Late updates, then end-of-frame waits.
  for (Scene::FrameLists* l : lists) RunSteps<true>(l->lateUpdate);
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
