#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Links.h"
#include "engine/prefs/Prefs.h"

namespace engine {

struct RuntimeOptions {
  std::unique_ptr<PrefsStorage> prefsStorage;  // none: an in-memory store
  std::uint32_t seed = 0;                      // 0: seeded from the system
  Clock::Source clock;                         // none: the system's local time
  Links::Opener linkOpener;                    // none: links are only recorded
  AppInfo app;
  bool echoLog = false;
};

// One run of the game (one process): the preference store, time, the sequencer, random
// numbers, the clock, links, assets, the active scene and the objects kept across loads,
// and the services the layers above register.
class Runtime {
public:
  explicit Runtime(RuntimeOptions options = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Log& GetLog() { return log_; }
  Prefs& GetPrefs() { return *prefs_; }
  Time& GetTime() { return time_; }
  Sequencer& GetSequencer() { return sequencer_; }
  Random& GetRandom() { return random_; }
  Clock& GetClock() { return clock_; }
  Links& GetLinks() { return links_; }
  Assets& GetAssets() { return assets_; }
  Scenes& GetScenes() { return scenes_; }
  const AppInfo& App() const { return app_; }

  Scene& ActiveScene() { return *active_; }
  Scene& KeptScene() { return *kept_; }
  // Moves a root object (or the root above it) out of the active scene, so that scene
  // loads leave it alone.
  void KeepAcrossLoads(SceneObject& object);
  // Searches the active scene, then the kept objects.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (Scene* s : {active_.get(), kept_.get()})
      for (std::size_t i = 0; i < s->RootCount(); ++i)
        if (T* t = s->Root(i).GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // One frame of `realSeconds` of real time, in the engine's frame order.
  void Frame(float realSeconds);

  // Systems below the game hook into the frame: input first, then fixed steps.
  void AddInputHook(std::function<void()> hook) { inputHooks_.push_back(std::move(hook)); }
  void AddFixedStepHook(std::function<void(float)> hook) { fixedHooks_.push_back(std::move(hook)); }

  // Services of the layers above, one per type.
  template <class T>
  void SetService(std::shared_ptr<T> service) {
    const std::size_t id = ServiceId<T>();
    if (serviceById_.size() <= id) serviceById_.resize(id + 1);
    serviceById_[id] = service.get();
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  // Found by a number per type, not by its name: components ask for services every frame.
  template <class T>
  T* Service() const {
    const std::size_t id = ServiceId<T>();
    return id < serviceById_.size() ? static_cast<T*>(serviceById_[id]) : nullptr;
  }

private:
  template <class T>
  static std::size_t ServiceId() {
    static const std::size_t id = NextServiceId();
    return id;
  }
  static std::size_t NextServiceId();

public:
  // Changes whenever an object is made, renamed, moved, destroyed or given a behaviour:
  // whoever keeps objects found by path compares it to know when to look them up again.
  std::uint64_t TreeChanges() const { return treeChanges_; }

  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Scene loading at the frame's end (called by Scenes).
  void ReplaceActiveScene(const std::string& name, int buildIndex, const SceneSource& source);

private:
  friend class Behaviour;  // counts changes of what runs
  friend class Scene;

  // Update or LateUpdate of the behaviours of one list that are started and live.
  template <bool kLate>
  void RunSteps(Scene::StepList& list);

  Log log_;
  AppInfo app_;
  Time time_;
  Sequencer sequencer_;
  std::unique_ptr<Prefs> prefs_;
  Random random_;
  Clock clock_;
  std::vector<void*> serviceById_;  // the services, by ServiceId (owned by services_)
  Links links_;
  Assets assets_;
  Scenes scenes_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::vector<std::function<void()>> inputHooks_;
  std::vector<std::function<void(float)>> fixedHooks_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  // Counts the times a behaviour began or stopped running its steps.
  std::uint64_t stepsChanged_ = 0;
  std::uint64_t treeChanges_ = 0;
  // A behaviour became live without having started (or a scene rebuilt its lists) since the
  // frame last looked: only then is the start list walked.
  bool startsDue_ = true;
};

}  // namespace engine
