/*
 * Owns a tree of objects and derives from it the step lists the frame loop walks and an index of
 * objects by tag. A change to the tree only sets dirty flags: the lists are rebuilt at the next
 * FrameOrder, the index at the next lookup that needs it. Destruction has two stages, a mark on
 * the object or behaviour and a later FlushDestroyed that runs the callbacks and frees it. Flags
 * on each behaviour pair OnEnable with OnDisable and Awake with OnDestroy, whichever path leads
 * there.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  // The object stays at its heap address when its owning pointer moves into a vector, so this
  // reference holds until the return.
  SceneObject& ref = *object;
  if (parent) {
    assert(&parent->GetScene() == this);
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  MarkDirty();
  return ref;
}

SceneObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // "HUD/Panel/Label" splits into the root name "HUD" and the rest "Panel/Label"; without a slash
  // the whole path is the root name.
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != rootName || root->IsDestroyPending()) continue;
    if (slash == std::string_view::npos) return root.get();
    // A miss moves on to the next root, since several roots may share a name.
    if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace {
void CollectTagged(SceneObject& object, std::string_view tag, std::vector<SceneObject*>& out) {
  if (object.IsDestroyPending()) return;
  if (object.ActiveInHierarchy() && object.CompareTag(tag)) out.push_back(&object);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectTagged(object.Child(i), tag, out);
}

std::size_t CountObjects(const SceneObject& object) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < object.ChildCount(); ++i) n += CountObjects(object.Child(i));
  return n;
}
}  // namespace

namespace {
// Most objects keep the default tag: the index leaves them (and the empty tag) out, so that
// rebuilding it after a car comes or goes files only the few tagged ones.
bool Unindexed(std::string_view tag) { return tag.empty() || tag == SceneObject::kUntagged; }

// Depth first, for the untagged, which the index leaves out.
SceneObject* FirstTagged(SceneObject& object, std::string_view tag) {
  if (object.IsDestroyPending()) return nullptr;
  if (object.ActiveInHierarchy() && object.CompareTag(tag)) return &object;
  for (std::size_t i = 0; i < object.ChildCount(); ++i)
    if (SceneObject* found = FirstTagged(object.Child(i), tag)) return found;
  return nullptr;
}
}  // namespace

// Returns null for a tag the index has never held, but possibly an empty list for one whose
// objects are gone. Inactive objects and those awaiting destruction are listed too, so callers
// must filter, and the list's contents last only until the next rebuild.
const std::vector<SceneObject*>* Scene::Tagged(std::string_view tag) const {
  if (tagsDirty_) {
    for (auto& [name, objects] : tagged_) objects.clear();  // kept for their capacity
    for (const auto& root : roots_) IndexTags(*root);
    tagsDirty_ = false;
  }
  const auto it = tagged_.find(tag);
  return it == tagged_.end() ? nullptr : &it->second;
}

void Scene::IndexTags(SceneObject& object) const {
  if (!Unindexed(object.Tag())) tagged_[object.Tag()].push_back(&object);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) IndexTags(object.Child(i));
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  if (Unindexed(tag)) {
    for (const auto& root : roots_)
      if (SceneObject* found = FirstTagged(*root, tag)) return found;
    return nullptr;
  }
  if (const auto* tagged = Tagged(tag))
    for (SceneObject* o : *tagged)
      if (o->ActiveInHierarchy() && !o->IsDestroyPending()) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  if (Unindexed(tag)) {
    for (const auto& root : roots_) CollectTagged(*root, tag, found);
    return found;
  }
  if (const auto* tagged = Tagged(tag))
    for (SceneObject* o : *tagged)
      if (o->ActiveInHierarchy() && !o->IsDestroyPending()) found.push_back(o);
  return found;
}

std::size_t Scene::ObjectCount() const {
  std::size_t n = 0;
  for (const auto& root : roots_) n += CountObjects(*root);
  return n;
}

void Scene::EndBuild() {
  assert(building_ > 0);
  // Builds may nest: only the outermost EndBuild wakes the objects.
  if (--building_ > 0) return;
  // A root may leave the scene while waking (kept across loads from its Awake): wake the roots
  // that were there, not the indexes.
  std::vector<SceneObject*> roots;
  roots.reserve(roots_.size());
  for (auto& root : roots_) roots.push_back(root.get());
  for (SceneObject* root : roots) root->WakeTree();
  Tagged({});  // the tag index is built now, not in the middle of the level
}

// Rebuilds the lists in place and returns a reference to them, so it must not be called while one
// of them is being walked.
Scene::FrameLists& Scene::FrameOrder() {
  if (dirty_) {
    lists_.start.clear();
    for (StepList* l : {&lists_.update, &lists_.lateUpdate}) {
      l->all.clear();
      l->live.clear();
      l->runs.clear();
      // No step count equals kNever, so the runtime refills live and runs before it next uses
      // them.
      l->liveAt = StepList::kNever;
    }
    for (auto& root : roots_) CollectOrder(*root);
    // Room for every one, so that a steady frame that wakes a few allocates nothing.
    for (StepList* l : {&lists_.update, &lists_.lateUpdate}) {
      l->live.reserve(l->all.size());
      l->runs.reserve(l->all.size());
    }
    // The rebuilt start list may hold behaviours the frame has not yet considered.
    runtime_.startsDue_ = true;
    dirty_ = false;
  }
  return lists_;
}

void Scene::MarkDirty() {
  dirty_ = tagsDirty_ = true;
  ++runtime_.treeChanges_;
}

void Scene::NoteRenameOrDestroy() { ++runtime_.treeChanges_; }

bool Scene::StartWaiting() const {
  return std::any_of(lists_.start.begin(), lists_.start.end(),
                     [](const Behaviour* b) { return !b->started_ && b->IsActiveAndEnabled(); });
}

void Scene::DropStarted() {
  std::erase_if(lists_.start, [](const Behaviour* b) { return b->started_; });
}

void Scene::CollectOrder(SceneObject& object) {
  for (auto& c : object.components_) {
    Behaviour* b = c.get();
    const TypeInfo& type = *b->type_;
    // A behaviour without a Start of its own is listed as well if it has an update step, because
    // steps run only once started_ is set, and the walk of this list sets it.
    if (!b->started_ && (type.hasStart || type.hasUpdate || type.hasLateUpdate)) lists_.start.push_back(b);
    if (type.hasUpdate) lists_.update.all.push_back(b);
    if (type.hasLateUpdate) lists_.lateUpdate.all.push_back(b);
  }
  for (auto& child : object.children_) CollectOrder(*child);
}

// Each flag is set before its callback, so a nested call cannot run the same callback twice. Awake
// runs even for a disabled behaviour.
void Scene::Activate(Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  // Checked after Awake, which may itself have disabled the behaviour, deactivated its object or
  // asked for destruction.
  if (b.enabled_ && !b.enabledCalled_ && b.object_->ActiveInHierarchy() && !b.destroyPending_) {
    b.enabledCalled_ = true;
    b.NoteState();
    b.OnEnable();
  }
}

void Scene::Deactivate(Behaviour& b) {
  // Without a preceding OnEnable there is nothing to undo, so OnDisable never runs unpaired.
  if (!b.enabledCalled_) return;
  b.enabledCalled_ = false;
  b.NoteState();
  runtime_.GetSequencer().StopAll(b);
  b.OnDisable();
}

void Scene::DestroyBehaviour(Behaviour& b) {
  Deactivate(b);
  // Deactivate stops sequences only for an enabled behaviour, and before OnDisable; this catches
  // the rest, including those OnDisable began.
  runtime_.GetSequencer().StopAll(b);
  // A behaviour that never woke gets no OnDestroy.
  if (b.awoken_) {
    b.awoken_ = false;
    b.OnDestroy();
  }
  runtime_.GetSequencer().StopAll(b);  // OnDestroy may have asked for more
}

void Scene::FlushObject(SceneObject& object) {
  // The index stays put after an erase, as the next component slides into its place.
  for (std::size_t i = 0; i < object.components_.size();) {
    Behaviour* b = object.components_[i].get();
    if (!b->destroyPending_) {
      ++i;
      continue;
    }
    DestroyBehaviour(*b);
    auto& comps = object.components_;
    // Searched for again by address, because the callbacks may have added or removed components
    // and shifted the position.
    comps.erase(std::find_if(comps.begin(), comps.end(), [b](const auto& c) { return c.get() == b; }));
    MarkDirty();
  }
  for (std::size_t i = 0; i < object.children_.size();) {
    SceneObject* child = object.children_[i].get();
    if (!child->destroyPending_) {
      FlushObject(*child);
      ++i;
      continue;
    }
    // The whole subtree is notified while it still exists; the erase below then frees it.
    child->NotifyDestroyTree();
    auto& kids = object.children_;
    kids.erase(std::find_if(kids.begin(), kids.end(), [child](const auto& c) { return c.get() == child; }));
    MarkDirty();
  }
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more; a few passes settle it.
  for (int pass = 0; pass < 8 && destroyRequested_; ++pass) {
    // Cleared before the walk, so a request made by a callback brings another pass. One made in
    // the eighth pass stays set for the next call.
    destroyRequested_ = false;
    for (std::size_t i = 0; i < roots_.size();) {
      SceneObject* root = roots_[i].get();
      if (!root->destroyPending_) {
        FlushObject(*root);
        ++i;
        continue;
      }
      root->NotifyDestroyTree();
      roots_.erase(std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; }));
      MarkDirty();
    }
  }
}

void Scene::Unload() {
  // Callbacks may create new roots while the old ones go, hence the repeats; the limit keeps this
  // from running forever, and the clear below drops what is left.
  for (int pass = 0; pass < 8 && !roots_.empty(); ++pass) {
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->Destroy();
    FlushDestroyed();
  }
  roots_.clear();
  // These lists hold plain pointers to behaviours that are now freed.
  lists_ = {};
  MarkDirty();
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> object) {
  object->parent_ = nullptr;
  object->SetSceneTree(*this);
  roots_.push_back(std::move(object));
  MarkDirty();
}

// Hands ownership to the caller; the object must be a root of this scene. It still refers to this
// scene until AdoptRoot gives it another, and dropping the result destroys it.
std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
  assert(it != roots_.end());
  std::unique_ptr<SceneObject> out = std::move(*it);
  roots_.erase(it);
  MarkDirty();
  return out;
}

// Gives -1 for an object that is not a root here, such as a child.
int Scene::RootIndex(const SceneObject& object) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == &object) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
