#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Clock.h"

namespace engine {
class BoxVolume;
class MemoryPrefsStorage;
}  // namespace engine

namespace testing_support {

// A run of the game for tests: fixture scenes built in code, frames stepped by hand, a clock
// that stands still, an in-memory store unless a storage is given.
class Harness {
public:
  struct Options {
    std::unique_ptr<engine::PrefsStorage> storage;
    std::uint32_t seed = 1;
    engine::DateTime now{2026, 12, 22, 12, 0, 0};
    bool installGame = true;
  };

  Harness();
  explicit Harness(Options options);

  engine::Runtime& Rt() { return *runtime_; }
  engine::Scene& Scene() { return runtime_->ActiveScene(); }
  engine::Prefs& Prefs() { return runtime_->GetPrefs(); }
  engine::Log& Log() { return runtime_->GetLog(); }
  engine::Time& Time() { return runtime_->GetTime(); }
  engine::ManualClock& Clock() { return clock_; }

  // Scenes by name for loads; `build` fills each one.
  void DefineScene(std::string name, std::function<void(engine::Scene&)> build);
  // Loads a defined scene at once, as the first scene of a run.
  void Load(std::string_view name);

  // Creates the objects of a path ("HUD/Panel/Label") in the active scene where missing.
  engine::SceneObject& Make(std::string_view path);
  engine::SceneObject& Find(std::string_view path);  // fails the test when missing
  template <class T>
  T& Add(std::string_view path) {
    return Make(path).Add<T>();
  }

  void Frame(float seconds = kFrame) { runtime_->Frame(seconds); }
  void Frames(int count, float seconds = kFrame);
  // Steps frames of kFrame until `seconds` of real time have passed.
  void Seconds(double seconds);

  // Calls an operation of the first behaviour of that class on the object at path.
  void Call(std::string_view path, std::string_view type, std::string_view op, const engine::OpArg& arg = {});

  static constexpr float kFrame = 1.0f / 60.0f;

private:
  engine::ManualClock clock_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::map<std::string, std::function<void(engine::Scene&)>, std::less<>> scenes_;
};

// The source tree, where the content and the fixture scenes are ("." when ctest does not say).
std::string SourceDir();
// What the run's in-memory store holds, as a store for a second run.
std::unique_ptr<engine::MemoryPrefsStorage> CopyOfStore(Harness& h);
// A box volume of that size on the object, solid or a trigger.
engine::BoxVolume& Box(engine::SceneObject& object, engine::Vec3 size, bool trigger);

}  // namespace testing_support
