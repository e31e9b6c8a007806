#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Runtime;

// An object in a scene: a name, a tag, an active flag, a transform, components and
// children. Parents own their children; the scene owns its roots.
class SceneObject {
public:
  static constexpr std::string_view kUntagged = "Untagged";  // every object's tag until set

  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  // A number no other object of the process has had: tells a new object from a gone one that
  // had the same address.
  std::uint64_t Serial() const { return serial_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  SceneObject* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject& Child(std::size_t index) const { return *children_.at(index); }
  // A descendant by a path of names ("Panel/Label"); the first match at each step.
  SceneObject* FindChild(std::string_view path) const;
  SceneObject& CreateChild(std::string name);
  // Moves this object under another (or to the scene's roots), keeping its world pose.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  int SiblingIndex() const;

  // Components. Adding wakes the component at once when the object is active.
  template <class T>
  T& Add() {
    auto& b = AddBehaviour(std::unique_ptr<Behaviour>(new T()), TypeOf<T>());
    return static_cast<T&>(b);
  }
  Behaviour& AddBehaviour(std::unique_ptr<Behaviour> behaviour, const TypeInfo& type);
  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->Get<T>()) return t;
    return nullptr;
  }
  // The first component whose class has this name.
  Behaviour* GetByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }

  // Removed at the end of the frame, with its children; gets no further updates.
  void Destroy();
  void DestroyComponent(Behaviour& component);
  bool IsDestroyPending() const { return destroyPending_; }

  Scene& GetScene() const { return *scene_; }
  Runtime& GetRuntime() const;
  std::string Path() const;
  // The same into `out`, reusing its room: for a path kept up to date every frame.
  void PathInto(std::string& out) const;

private:
  friend class Scene;
  friend class Behaviour;

  void RefreshActive(bool parentActive);
  void WakeTree();
  void SetSceneTree(Scene& scene);
  void NotifyDestroyTree();
  std::unique_ptr<SceneObject> DetachFromParent();

  Scene* scene_;
  std::string name_;
  std::string tag_{kUntagged};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;
  std::uint64_t serial_;
};

}  // namespace engine
