/*
 * Builds an engine runtime around a fixed clock and a table of scene builders, and steps it by
 * hand. Defining a scene only stores its builder; the builder runs when the runtime loads that
 * name, through callbacks set in the constructor. Path lookups that fail are reported to
 * GoogleTest, so these helpers belong inside a running test.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/physics/BoxVolume.h"
#include "engine/prefs/Prefs.h"
#include "game/Install.h"

namespace testing_support {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : clock_(options.now) {
  engine::RuntimeOptions ro;
  ro.prefsStorage = std::move(options.storage);
  ro.seed = options.seed;
  ro.clock = clock_.AsSource();
  runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
  if (options.installGame) game::InstallGame(*runtime_);
  // Both callbacks capture this and read scenes_ at call time, so scenes may be defined after
  // construction, but the Harness must stay at the address where it was built.
  runtime_->GetScenes().SetSource({
      [this](std::string_view name) { return scenes_.count(name) > 0; },
      [this](const std::string& name, engine::Scene& scene) {
        auto it = scenes_.find(name);
        if (it == scenes_.end()) return false;
        it->second(scene);
        return true;
      },
  });
}

void Harness::DefineScene(std::string name, std::function<void(engine::Scene&)> build) {
  scenes_[std::move(name)] = std::move(build);
}

void Harness::Load(std::string_view name) { runtime_->GetScenes().LoadNow(name); }

engine::SceneObject& Harness::Make(std::string_view path) {
  engine::Scene& scene = Scene();
  engine::SceneObject* current = nullptr;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    engine::SceneObject* next = nullptr;
    if (current)
      next = current->FindChild(part);
    else
      next = scene.Find(part);
    // Existing parts are reused: after "Rain0", the path "Rain0/Strength2" adds just the child.
    if (!next) next = &scene.CreateObject(std::string(part), current);
    current = next;
  }
  EXPECT_NE(current, nullptr) << "empty path";
  return *current;
}

engine::SceneObject& Harness::Find(std::string_view path) {
  engine::SceneObject* object = runtime_->Find(path);
  if (!object) {
    ADD_FAILURE() << "no object at " << path;
    // The failure is already recorded; a made object gives the caller a valid reference, so the
    // test can go on.
    return Make(path);
  }
  return *object;
}

void Harness::Frames(int count, float seconds) {
  for (int i = 0; i < count; ++i) runtime_->Frame(seconds);
}

void Harness::Seconds(double seconds) {
  // Rounding matters because kFrame is a float slightly above 1/60: 1 s divides to just under 60,
  // which truncation would turn into 59 frames.
  const long long frames = std::llround(seconds / kFrame);
  for (long long i = 0; i < frames; ++i) runtime_->Frame(kFrame);
}

void Harness::Call(std::string_view path, std::string_view type, std::string_view op, const engine::OpArg& arg) {
  engine::Behaviour* b = Find(path).GetByTypeName(type);
  if (!b) {
    ADD_FAILURE() << "no " << type << " on " << path;
    return;
  }
  EXPECT_TRUE(b->Call(op, arg)) << type << "." << op;
}

std::string SourceDir() {
  const char* root = std::getenv("BUSLINE_SOURCE_DIR");
  return root ? root : ".";
}

std::unique_ptr<engine::MemoryPrefsStorage> CopyOfStore(Harness& h) {
  auto copy = std::make_unique<engine::MemoryPrefsStorage>();
  // The cast is unchecked: h must be running on a MemoryPrefsStorage.
  copy->values = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage()).values;
  return copy;
}

engine::BoxVolume& Box(engine::SceneObject& object, engine::Vec3 size, bool trigger) {
  auto& box = object.Add<engine::BoxVolume>();
  box.size = size;
  box.isTrigger = trigger;
  return box;
}

}  // namespace testing_support
