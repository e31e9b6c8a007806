/*
 * Turns load requests into at most one pending scene name, which PerformPendingLoad hands to the
 * runtime. Load only checks and records: a refused request logs an error and leaves an earlier one
 * pending.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Runtime.h"

namespace engine {

bool Scenes::Known(std::string_view name) const {
  return BuildIndexOf(name) >= 0 || (source_.has && source_.has(name));
}

void Scenes::Load(std::string_view name) {
  if (!Known(name)) {
    runtime_.GetLog().Error("cannot load scene \"" + std::string(name) + "\": there is no such scene");
    return;
  }
  pending_ = std::string(name);
}

void Scenes::Load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    runtime_.GetLog().Error("cannot load scene with build index " + std::to_string(buildIndex) + ": the build has " +
                            std::to_string(buildList_.size()) + " scenes");
    return;
  }
  pending_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

int Scenes::ActiveBuildIndex() const { return runtime_.ActiveScene().BuildIndex(); }
const std::string& Scenes::ActiveName() const { return runtime_.ActiveScene().Name(); }

int Scenes::BuildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

void Scenes::PerformPendingLoad() {
  if (!pending_) return;
  std::string name = std::move(*pending_);
  // Cleared before the scene is replaced, so that a Load made during the replacement is kept for
  // the next call.
  pending_.reset();
  ++loads_;
  // A scene that only the source knows is passed on with build index -1.
  runtime_.ReplaceActiveScene(name, BuildIndexOf(name), source_);
}

void Scenes::LoadNow(std::string_view name) {
  Load(name);
  PerformPendingLoad();
}

}  // namespace engine
