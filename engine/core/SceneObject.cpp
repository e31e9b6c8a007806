/*
 * Keeps a tree of scene objects consistent: who owns whom, which objects are active and which wait
 * to be destroyed. Each object caches whether it is active in the hierarchy, and RefreshActive
 * carries a change of that flag down the tree, activating or deactivating components through the
 * scene. A move takes ownership out with DetachFromParent before the object is attached elsewhere.
 * Destroy only marks and holds a subtree; NotifyDestroyTree is the separate step that passes its
 * components to the scene.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
std::uint64_t NextSerial() {
  static std::uint64_t last = 0;
  return ++last;
}
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), serial_(NextSerial()) {}

SceneObject::~SceneObject() = default;

Runtime& SceneObject::GetRuntime() const { return scene_->GetRuntime(); }

void SceneObject::SetTag(std::string tag) {
  if (tag_ == tag) return;
  tag_ = std::move(tag);
  scene_->MarkTagsDirty();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// The flag combines the parent's state with this object's own. When it comes out unchanged the
// walk stops, as nothing below can change either: switching on a parent leaves a child whose
// activeSelf_ is false, and all under it, as they were.
void SceneObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!scene_->Building() && !destroyPending_) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (components_[i]->destroyPending_) continue;
      if (now)
        scene_->Activate(*components_[i]);
      else
        scene_->Deactivate(*components_[i]);
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void SceneObject::WakeTree() {
  if (!activeInHierarchy_ || destroyPending_) return;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyPending_) scene_->Activate(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->WakeTree();
}

Behaviour& SceneObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour, const TypeInfo& type) {
  assert(behaviour);
  Behaviour& b = *behaviour;
  // The links are set before Activate, so they are there when the component wakes. The reference b
  // stays good when components_ grows, as the vector holds only pointers.
  b.object_ = this;
  b.runtime_ = &GetRuntime();
  b.time_ = &b.runtime_->GetTime();
  b.type_ = &type;
  b.exactType_ = type.cppType && typeid(b) == *type.cppType;
  components_.push_back(std::move(behaviour));
  scene_->MarkDirty();
  if (!scene_->Building() && activeInHierarchy_ && !destroyPending_) scene_->Activate(b);
  return b;
}

Behaviour* SceneObject::GetByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->type_->name == typeName && !c->destroyPending_) return c.get();
  return nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/Panel//Label" finds the same as "Panel/Label", while "" and
    // "/" never leave this object and give null.
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_)
      if (child->name_ == part && !child->destroyPending_) {
        next = child.get();
        break;
      }
    // There is no second try: with two children "A" of which only the second has a "B", "A/B"
    // gives null.
    current = next;
  }
  return const_cast<SceneObject*>(current == this ? nullptr : current);
}

SceneObject& SceneObject::CreateChild(std::string name) { return scene_->CreateObject(std::move(name), this); }

int SceneObject::SiblingIndex() const {
  if (!parent_) return scene_->RootIndex(*this);
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  if (!parent_) return scene_->ReleaseRoot(*this);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  assert(it != siblings.end());
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void SceneObject::SetSceneTree(Scene& scene) {
  scene_ = &scene;
  for (auto& child : children_) child->SetSceneTree(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Walks up from the new parent. Meeting this object, even as the parent itself, means the move
  // would make a ring of objects that own each other.
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) {
      GetRuntime().GetLog().Warning("cannot move " + Path() + " under its own descendant");
      return;
    }
  // Pose and scene are taken before the move, since a new parent changes what the pose is relative
  // to and SetSceneTree may repoint scene_.
  const Vec3 position = transform_.Position();
  const Quat rotation = transform_.Rotation();
  Scene& oldScene = *scene_;
  std::unique_ptr<SceneObject> self = DetachFromParent();
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent_ = parent;
    if (parent->scene_ != scene_) SetSceneTree(*parent->scene_);
  } else {
    oldScene.AdoptRoot(std::move(self));
  }
  transform_.Changed();
  if (keepWorldPose) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
  }
  oldScene.MarkDirty();
  scene_->MarkDirty();
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::SetName(std::string name) {
  name_ = std::move(name);
  scene_->NoteRenameOrDestroy();
}

void SceneObject::Destroy() {
  if (destroyPending_) return;
  destroyPending_ = true;
  scene_->NoteRenameOrDestroy();
  // Hold keeps ResumeDue from resuming the component's sequences. Components and children stay in
  // their lists here; lookups pass over them by the flag.
  for (auto& c : components_) {
    c->destroyPending_ = true;
    c->NoteState();
    GetRuntime().GetSequencer().Hold(*c);
  }
  for (auto& child : children_) child->Destroy();
  scene_->NoteDestroyRequest();
}

void SceneObject::DestroyComponent(Behaviour& component) {
  if (component.object_ != this || component.destroyPending_) return;
  component.destroyPending_ = true;
  component.NoteState();
  GetRuntime().GetSequencer().Hold(component);
  scene_->NoteDestroyRequest();
}

std::string SceneObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

// Recurses up to the root, which clears the string; names are then added on the way back: "Root",
// then "Root/Panel".
void SceneObject::PathInto(std::string& out) const {
  if (parent_) {
    parent_->PathInto(out);
    out += '/';
  } else {
    out.clear();
  }
  out += name_;
}

// An object's components go before its children's. Walking by index stays valid if a list grows
// during a call.
void SceneObject::NotifyDestroyTree() {
  for (std::size_t i = 0; i < components_.size(); ++i) scene_->DestroyBehaviour(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyDestroyTree();
}

}  // namespace engine
