#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Runtime;

// One loaded scene: its root objects, and the behaviours in update order (depth first,
// components in the order they were added).
class Scene {
public:
  Scene(Runtime& runtime, std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  Runtime& GetRuntime() const { return runtime_; }

  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  std::size_t RootCount() const { return roots_.size(); }
  SceneObject& Root(std::size_t index) const { return *roots_.at(index); }
  // An object by its path of names from a root ("HUD/Panel/Label").
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  std::size_t ObjectCount() const;

  // Objects made between BeginBuild and EndBuild wake together at EndBuild, after their
  // fields are set (scene files and prefabs build this way).
  void BeginBuild() { ++building_; }
  void EndBuild();
  bool Building() const { return building_ > 0; }

  // Engine internals used by the frame loop: the behaviours whose class has its own Start,
  // Update or LateUpdate, each list in update order. The start list keeps only those that
  // have not started yet (DropStarted prunes it).
  struct StepList {
    std::vector<Behaviour*> all;
    // Those of all that run their step, in the same order, as they stood when the runtime's
    // step count was liveAt: most of a level's behaviours sit on inactive objects, and a
    // frame should not fetch each of them from memory to find that out.
    std::vector<Behaviour*> live;
    // live cut into stretches that one StepRun runs: neighbours made as the same class.
    struct Run {
      std::size_t begin, count;
      StepRun each;
    };
    std::vector<Run> runs;
    std::uint64_t liveAt = kNever;
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  };
  struct FrameLists {
    std::vector<Behaviour*> start;
    StepList update, lateUpdate;
  };
  FrameLists& FrameOrder();
  void DropStarted();
  bool StartWaiting() const;   // one of the start list could start now (checks in debug)
  void MarkDirty();            // the tree changed
  void NoteRenameOrDestroy();  // a path may lead elsewhere now
  void MarkTagsDirty() { tagsDirty_ = true; }
  void NoteDestroyRequest() { destroyRequested_ = true; }
  void FlushDestroyed();
  void Unload();  // disables and destroys every object
  void AdoptRoot(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> ReleaseRoot(SceneObject& object);
  int RootIndex(const SceneObject& object) const;

  // Lifecycle steps shared by objects and behaviours.
  void Activate(Behaviour& b);
  void Deactivate(Behaviour& b);
  void DestroyBehaviour(Behaviour& b);

private:
  void CollectOrder(SceneObject& object);
  // Objects by tag in scene order, active or not, rebuilt after the tree or a tag changes:
  // components look tags up every frame.
  const std::vector<SceneObject*>* Tagged(std::string_view tag) const;
  void IndexTags(SceneObject& object) const;
  void FlushObject(SceneObject& object);

  Runtime& runtime_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  FrameLists lists_;
  bool dirty_ = true;
  mutable std::map<std::string, std::vector<SceneObject*>, std::less<>> tagged_;
  mutable bool tagsDirty_ = true;
  bool destroyRequested_ = false;
  int building_ = 0;
};

}  // namespace engine
