// Scene files and prefabs. A load runs in two phases inside a scratch scene: first every
// object and component is made (prefabs expanded, overrides applied), then every field is
// converted, its references resolved, and set. Only a load without a single error moves its
// objects into the real scene, where they wake with their fields already set.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/content/Library.h"
#include "engine/core/Asset.h"
#include "engine/core/Runtime.h"

namespace engine::content {

namespace {

using detail::Document;
using detail::Found;
using detail::Json;
using detail::Loc;
using detail::Quoted;

// Counted by BuildObject on each entry. A prefab instance takes two levels, one for the entry that
// names the prefab and one for the prefab's own root.
constexpr int kMaxDepth = 128;               // objects within objects, prefabs included
// Depth alone does not bound the count: if each prefab holds two instances of the next, 18 steps
// end in 2^18 = 262144 objects.
constexpr std::size_t kMaxObjects = 200000;  // nested prefabs can multiply quickly
constexpr std::size_t kMaxErrors = 100;

const std::vector<std::string> kObjectKeys = {"name",     "tag",   "active",     "position",
                                              "rotation", "scale", "components", "children"};
const std::vector<std::string> kInstanceKeys = {"prefab",   "name",  "tag",        "active",   "position",
                                                "rotation", "scale", "components", "children", "overrides"};
const std::vector<std::string> kOverrideObjectKeys = {"active", "tag",        "position", "rotation",
                                                      "scale",  "components", "children"};
const std::vector<std::string> kBindingKeys = {"target", "op", "arg"};

// Where the text of a file sits in the scene: references written in a file resolve from the
// root of that file (the scene's roots, or the prefab instance's root object).
struct Scope {
  // Points at the file name inside a Document, which must outlive the scope.
  const std::string* file;
  SceneObject* root = nullptr;  // null: the scene's roots
};

// A field assignment put off to phase two. It holds pointers and copies nothing: the value lies in
// a parsed document, the scope and place in the builder, the target in the scratch scene. These
// must stay put until Resolve has run.
struct Pending {
  Behaviour* target;
  const FieldInfo* field;
  const Json* value;
  const Scope* scope;
  const Loc* loc;
};

// Accepts a relative path with forward slashes and no empty, "." or ".." step, so a name cannot
// lead out of the prefabs folder. "a/b" passes; "/a", "a//b" and "../a" do not.
bool ValidPrefabName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  // The comparison includes the end so that a trailing slash is caught: for "a/" the second round
  // starts at 2, the length, and finds an empty part.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Serves one load: BuildScene or BuildPrefab first, then Resolve, then TakeErrors. Phase one makes
// the objects and fills `pending_`; phase two works through that list. Errors are collected rather
// than thrown, and the build carries on where it can, so one load reports as many faults as
// possible.
class Builder {
public:
  Builder(Runtime& runtime, Scene& scratch)
      : runtime_(runtime), library_(detail::Library::Of(runtime)), scratch_(scratch) {}

  // A scene file's document: { "assets": [...], "objects": [...] }.
  void BuildScene(const Document& doc) {
    AddErrors(doc.errors);
    if (!doc.parsed) return;
    const Json& root = doc.root;
    const Loc* top = locs_.Root();
    Scope& scope = scopes_.emplace_back(Scope{&doc.file, nullptr});
    if (!root.is_object()) {
      Error(scope, top, "a scene file must be an object with \"objects\", found " + Found(root));
      return;
    }
    // The result is ignored on purpose: an unknown key is an error and fails the load, but the
    // rest of the file is still checked.
    Keys(scope, top, root, {"assets", "objects"});
    if (root.contains("assets")) SceneAssets(scope, doc.file, root["assets"], locs_.Key(top, "assets"));
    if (!root.contains("objects")) {
      Error(scope, top, "a scene file needs \"objects\", the array of its root objects");
      return;
    }
    const Json& objects = root["objects"];
    const Loc* at = locs_.Key(top, "objects");
    if (!objects.is_array()) {
      Error(scope, at, "expected an array of objects, found " + Found(objects));
      return;
    }
    // Roots get no parent and do not set the scope's root, which stays null, so references in a
    // scene file start at the top of the scene.
    for (std::size_t i = 0; i < objects.size(); ++i)
      BuildObject(objects[i], locs_.Index(at, i), &scope, nullptr, false);
  }

  // A prefab by name as a run-time spawn.
  SceneObject* BuildPrefab(std::string_view name) { return ExpandPrefab(name, nullptr, nullptr, nullptr); }

  // Phase two: values converted, references resolved, fields set, in file order (so an
  // override, queued after its prefab's own value, wins).
  void Resolve() {
    // From here on the tree is fixed, which allows Child to use its index.
    resolving_ = true;
    for (const Pending& p : pending_) {
      FieldValue value;
      // Convert has already reported the fault. The loop goes on so that the remaining fields are
      // checked too.
      if (!Convert(*p.field, *p.value, *p.scope, p.loc, value)) continue;
      std::string why = p.field->set(*p.target, value);
      if (!why.empty()) Error(*p.scope, p.loc, why);
    }
  }

  // Moves the list out, so call it once, after Resolve. With 130 errors the first 100 are kept and
  // one more entry says that 30 are not shown; that entry borrows the file of the first error.
  std::vector<LoadError> TakeErrors() {
    if (errors_.size() > kMaxErrors) {
      const std::size_t more = errors_.size() - kMaxErrors;
      errors_.resize(kMaxErrors);
      errors_.push_back(
          {errors_.front().file, std::string(detail::kTopLevel), std::to_string(more) + " more errors not shown"});
    }
    return std::move(errors_);
  }

private:
  // ---- Errors --------------------------------------------------------------------------

  void Error(const std::string& file, const Loc* loc, std::string reason) {
    // Without a place the error is put at the top level of the file.
    LoadError e{file, loc ? loc->Pointer() : std::string(detail::kTopLevel), std::move(reason)};
    // A prefab used many times reports a fault of its own once.
    if (!seen_.insert(e.ToString()).second) return;
    errors_.push_back(std::move(e));
  }
  void Error(const Scope& scope, const Loc* loc, std::string reason) { Error(*scope.file, loc, std::move(reason)); }
  // Goes through the same `seen_` set as Error, because a prefab's document hands over its errors
  // again at each instance.
  void AddErrors(const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors)
      if (seen_.insert(e.ToString()).second) errors_.push_back(e);
  }

  // Reports each key outside `allowed` and returns whether there was none. Binding uses the result
  // to refuse the value; the other callers rely on the recorded error.
  bool Keys(const Scope& scope, const Loc* loc, const Json& object, const std::vector<std::string>& allowed) {
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      Error(scope, locs_.Key(loc, it.key()),
            "unknown key " + Quoted(it.key()) + detail::Suggest(it.key(), allowed) + "; expected one of " +
                detail::JoinNames(allowed));
      ok = false;
    }
    return ok;
  }

  // Fetched on first need, since the names serve only to suggest a spelling when a type is
  // unknown.
  const std::vector<std::string>& TypeNames() {
    if (typeNames_.empty()) typeNames_ = Types().Names();
    return typeNames_;
  }

  // ---- Phase one: objects and components ------------------------------------------------

  void SceneAssets(const Scope& scope, const std::string& sceneFile, const Json& list, const Loc* loc) {
    if (!list.is_array()) {
      Error(scope, loc, "expected an array of asset file paths, found " + Found(list));
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_string()) {
        Error(scope, locs_.Index(loc, i), "expected an asset file path, found " + Found(list[i]));
        continue;
      }
      std::filesystem::path p(list[i].get<std::string>());
      // A relative path starts at the scene file's folder, not the working directory. For
      // "content/scenes/a.scene.json" the entry "../x.json" becomes "content/scenes/../x.json" and
      // then, normalized, "content/x.json".
      if (p.is_relative()) p = std::filesystem::path(sceneFile).parent_path() / p;
      const std::string path = p.lexically_normal().string();
      // Tested here so that a missing file is reported at its entry in the scene's list.
      if (!detail::IsFile(path)) {
        Error(scope, locs_.Index(loc, i), "no asset file " + Quoted(path));
        continue;
      }
      AddErrors(LoadAssetFile(runtime_, path));
    }
  }

  // Lowers the depth again on whichever return BuildObject takes. A missed decrement would make
  // siblings count as nested.
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  };

  // Makes one object with its components and, by recursion through Children, everything below it;
  // an entry with "prefab" goes to BuildInstance instead. `fileRoot` is true for the root of a
  // prefab file, whose object becomes the root of `scope`. Returns null when the entry is refused,
  // and callers need not report that again.
  SceneObject* BuildObject(const Json& j, const Loc* loc, Scope* scope, SceneObject* parent, bool fileRoot) {
    DepthGuard guard(depth_);
    if (depth_ > kMaxDepth) {
      Error(*scope, loc, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
      return nullptr;
    }
    if (!j.is_object()) {
      Error(*scope, loc, "expected an object, found " + Found(j));
      return nullptr;
    }
    if (j.contains("prefab")) return BuildInstance(j, loc, scope, parent, fileRoot);
    // Counts objects made from plain entries; an instance is counted through its prefab's root.
    // Past the limit the counter keeps rising and nothing more is made, but just the first object
    // too many is reported.
    if (++objects_ > kMaxObjects) {
      if (objects_ == kMaxObjects + 1)
        Error(*scope, loc, "the file makes more than " + std::to_string(kMaxObjects) + " objects");
      return nullptr;
    }
    Keys(*scope, loc, j, kObjectKeys);
    // With a missing or bad name the object is still made, so that faults further down are found.
    // The recorded error keeps it out of the real scene.
    std::string name;
    if (!j.contains("name"))
      Error(*scope, loc, "an object needs a \"name\"");
    else
      name = Name(j["name"], *scope, locs_.Key(loc, "name"));
    SceneObject& object = scratch_.CreateObject(name, parent);
    // References are resolved from this root in phase two, so it has to be known by then. It is
    // set on the shared scope, which the queued fields point to.
    if (fileRoot) scope->root = &object;
    Properties(j, loc, *scope, object);
    Components(j, loc, scope, object);
    Children(j, loc, scope, object);
    return &object;
  }

  // Gives an empty string for a value that is no usable text. A name with '/' or ':' is reported
  // but still returned, so the build can go on with it.
  std::string Name(const Json& v, const Scope& scope, const Loc* loc) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Error(scope, loc, "expected a non-empty name, found " + Found(v));
      return {};
    }
    const std::string& name = v.get_ref<const std::string&>();
    if (name.find_first_of("/:") != std::string::npos)
      Error(scope, loc, "a name cannot contain '/' or ':', which paths and references use");
    return name;
  }

  // tag, active and the local placement.
  void Properties(const Json& j, const Loc* loc, const Scope& scope, SceneObject& object) {
    // A key that is absent changes nothing. That lets instances and overrides run this again on an
    // existing object and replace only what they mention.
    if (j.contains("tag")) {
      const Json& tag = j["tag"];
      if (tag.is_string() && !tag.get_ref<const std::string&>().empty())
        object.SetTag(tag.get<std::string>());
      else
        Error(scope, locs_.Key(loc, "tag"), "expected a non-empty tag, found " + Found(tag));
    }
    if (j.contains("active")) {
      const Json& active = j["active"];
      if (active.is_boolean())
        object.SetActive(active.get<bool>());
      else
        Error(scope, locs_.Key(loc, "active"), "expected true or false, found " + Found(active));
    }
    Transform& t = object.GetTransform();
    std::string why;
    Vec3 v;
    if (j.contains("position")) {
      if (detail::Vec3FromJson(j["position"], v, why))
        t.SetLocalPosition(v);
      else
        Error(scope, locs_.Key(loc, "position"), why);
    }
    if (j.contains("rotation")) {
      if (detail::Vec3FromJson(j["rotation"], v, why))
        t.SetLocalEulerAngles(v);
      else
        Error(scope, locs_.Key(loc, "rotation"), "Euler degrees: " + why);
    }
    if (j.contains("scale")) {
      if (detail::Vec3FromJson(j["scale"], v, why))
        t.SetLocalScale(v);
      else
        Error(scope, locs_.Key(loc, "scale"), why);
    }
  }

  void Components(const Json& j, const Loc* loc, const Scope* scope, SceneObject& object) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    const Loc* at = locs_.Key(loc, "components");
    if (!list.is_array()) {
      Error(*scope, at, "expected an array of components, found " + Found(list));
      return;
    }
    // Components are added to those the object already has, so an instance or an override extends
    // its prefab's list rather than replacing it.
    for (std::size_t i = 0; i < list.size(); ++i) Component(list[i], locs_.Index(at, i), scope, object);
  }

  void Component(const Json& c, const Loc* loc, const Scope* scope, SceneObject& object) {
    if (!c.is_object()) {
      Error(*scope, loc, "expected a component object, found " + Found(c));
      return;
    }
    if (!c.contains("type") || !c["type"].is_string()) {
      Error(*scope, c.contains("type") ? locs_.Key(loc, "type") : loc,
            "a component needs \"type\", the name of its class" +
                (c.contains("type") ? ", found " + Found(c["type"]) : std::string()));
      return;
    }
    const std::string& typeName = c["type"].get_ref<const std::string&>();
    const TypeInfo* type = Types().Find(typeName);
    if (!type) {
      Error(*scope, locs_.Key(loc, "type"),
            "unknown component type " + Quoted(typeName) + detail::Suggest(typeName, TypeNames()));
      return;
    }
    // The component exists from now on, with its fields still unset. References wait for phase two
    // because they may name an object or component that comes later in the file.
    Behaviour& b = object.AddBehaviour(type->create(), *type);
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      FieldAssignment(b, it.key(), it.value(), locs_.Key(loc, it.key()), scope);
    }
  }

  // One key of a component: "enabled" or a field of its class, set in phase two.
  void FieldAssignment(Behaviour& b, const std::string& key, const Json& value, const Loc* loc, const Scope* scope) {
    // Applied at once, as it refers to nothing else. The key is therefore not looked up among the
    // class's fields.
    if (key == "enabled") {
      if (value.is_boolean())
        b.SetEnabled(value.get<bool>());
      else
        Error(*scope, loc, "expected true or false, found " + Found(value));
      return;
    }
    const TypeInfo& type = b.Type();
    // Looked up now, so a misspelt field is reported even when its value is also wrong.
    const FieldInfo* field = type.Field(key);
    if (!field) {
      std::vector<std::string> names;
      for (const FieldInfo& f : type.fields) names.push_back(f.name);
      Error(*scope, loc,
            type.name + " has no field " + Quoted(key) + detail::Suggest(key, names) +
                (names.empty() ? std::string("; it has no fields") : "; its fields are " + detail::JoinNames(names)));
      return;
    }
    // The order of this list decides the outcome when a field is given twice. With 5 in the prefab
    // and 8 in the override, `set` runs with 5 and then with 8.
    pending_.push_back({&b, field, &value, scope, loc});
  }

  void Children(const Json& j, const Loc* loc, Scope* scope, SceneObject& object) {
    if (!j.contains("children")) return;
    const Json& list = j["children"];
    const Loc* at = locs_.Key(loc, "children");
    if (!list.is_array()) {
      Error(*scope, at, "expected an array of objects, found " + Found(list));
      return;
    }
    // A null result is passed over: the fault is recorded and the other children are still built.
    for (std::size_t i = 0; i < list.size(); ++i) BuildObject(list[i], locs_.Index(at, i), scope, &object, false);
  }

  // { "prefab": name, ...the instance's own keys, "overrides": {...} }
  SceneObject* BuildInstance(const Json& j, const Loc* loc, Scope* scope, SceneObject* parent, bool fileRoot) {
    Keys(*scope, loc, j, kInstanceKeys);
    const Json& prefab = j["prefab"];
    const Loc* prefabLoc = locs_.Key(loc, "prefab");
    if (!prefab.is_string()) {
      Error(*scope, prefabLoc, "expected a prefab name, found " + Found(prefab));
      return nullptr;
    }
    // The prefab is expanded first, so the instance's own keys land on finished objects and
    // replace or extend them. Overrides come last and can therefore also reach children added by
    // this instance; an added child that shares a sibling's name makes a path through it
    // ambiguous.
    SceneObject* root = ExpandPrefab(prefab.get_ref<const std::string&>(), scope, prefabLoc, parent);
    if (!root) return nullptr;
    // When a prefab file's root is itself an instance, the root of the inner prefab also serves as
    // the root of the outer file.
    if (fileRoot) scope->root = root;
    // Renaming the root does not disturb references inside the prefab, which call it "." and begin
    // below it. Paths from outside must use the new name.
    if (j.contains("name")) {
      std::string name = Name(j["name"], *scope, locs_.Key(loc, "name"));
      if (!name.empty()) root->SetName(std::move(name));
    }
    Properties(j, loc, *scope, *root);
    Components(j, loc, scope, *root);
    Children(j, loc, scope, *root);
    if (j.contains("overrides")) Overrides(j["overrides"], locs_.Key(loc, "overrides"), scope, *root, prefab);
    return root;
  }

  // The prefab's objects under `parent`; `from` is where it was asked for (null for a spawn).
  SceneObject* ExpandPrefab(std::string_view name, const Scope* from, const Loc* fromLoc, SceneObject* parent) {
    const std::string file = library_.paths.PrefabFile(name);
    // A fault is placed where the prefab was asked for, or, for a spawn, which has no such place,
    // at the top of the prefab's file.
    auto fail = [&](std::string reason) -> SceneObject* {
      if (from)
        Error(*from, fromLoc, std::move(reason));
      else
        Error(file, nullptr, std::move(reason));
      return nullptr;
    };
    // Comes before the library is asked, so an invalid name does not lead to a file being read.
    if (!ValidPrefabName(name))
      return fail("invalid prefab name " + Quoted(name) + "; a name is a path below the prefabs folder");
    // A name still on the stack would expand without end. If A holds B and B holds A, the stack is
    // A, B when A comes up again, and the message reads "A -> B -> A".
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
      std::string chain;
      for (const std::string& s : stack_) chain += s + " -> ";
      return fail("prefab cycle: " + chain + std::string(name));
    }
    std::shared_ptr<const Document> doc = library_.Prefab(name);
    if (doc->missing) return fail("no prefab " + Quoted(name) + " (there is no file " + file + ")");
    AddErrors(doc->errors);
    if (!doc->parsed) return nullptr;
    // Queued values and scopes point into this document, so the builder holds it until it is done.
    docs_.push_back(doc);
    // Each expansion gets a scope of its own, even of the same prefab, so two instances resolve
    // their references within their own objects.
    Scope& inner = scopes_.emplace_back(Scope{&doc->file, nullptr});
    stack_.emplace_back(name);
    SceneObject* root = BuildObject(doc->root, locs_.Root(), &inner, parent, true);
    // Popped once the root is built: the same prefab may appear twice side by side, but not inside
    // itself.
    stack_.pop_back();
    return root;
  }

  // Keys are "path" (the object: active, tag, placement, added components and children) or
  // "path:Type" (that component's enabled flag and fields); paths are within the prefab.
  void Overrides(const Json& overrides, const Loc* loc, Scope* scope, SceneObject& root, const Json& prefab) {
    if (!overrides.is_object()) {
      Error(*scope, loc, "expected an object of overrides by path, found " + Found(overrides));
      return;
    }
    // Used just to find the override's target inside the prefab. The values below get `scope`
    // instead, so a reference written in an override starts at the root of the file that contains
    // the override.
    const Scope within{scope->file, &root};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      const Loc* at = locs_.Key(loc, key);
      // "Door/Handle:Light" splits into the path "Door/Handle" and the type "Light", and ".:Light"
      // addresses the prefab's root. Without a colon, substr takes the whole key as the path.
      const std::size_t colon = key.rfind(':');
      const std::string path = key.substr(0, colon);
      std::string why;
      SceneObject* target = FindPath(path, within, why);
      if (!target) {
        Error(*scope, at, why + " in prefab " + Quoted(prefab.get<std::string>()));
        continue;
      }
      if (!value.is_object()) {
        Error(*scope, at, "expected an object, found " + Found(value));
        continue;
      }
      if (colon == std::string::npos) {
        Keys(*scope, at, value, kOverrideObjectKeys);
        Properties(value, at, *scope, *target);
        Components(value, at, scope, *target);
        Children(value, at, scope, *target);
        continue;
      }
      const std::string typeName = key.substr(colon + 1);
      // An unknown type is told apart from a known type that this object lacks, so a misspelling
      // gets a suggestion.
      if (!Types().Find(typeName)) {
        Error(*scope, at, "unknown component type " + Quoted(typeName) + detail::Suggest(typeName, TypeNames()));
        continue;
      }
      Behaviour* b = target->GetByTypeName(typeName);
      if (!b) {
        Error(*scope, at,
              Quoted(path) + " has no " + typeName + " component in prefab " + Quoted(prefab.get<std::string>()));
        continue;
      }
      // Goes through the same queue as the prefab's own fields, behind them.
      for (auto f = value.begin(); f != value.end(); ++f)
        FieldAssignment(*b, f.key(), f.value(), locs_.Key(at, f.key()), scope);
    }
  }

  // ---- Paths -----------------------------------------------------------------------------

  // "A/B/C" from the scope's root: the scene's roots, or within a prefab "." for its root and
  // "A/B" below it. A step that several siblings share the name of is an error, not a guess.
  SceneObject* FindPath(std::string_view path, const Scope& scope, std::string& why) {
    // Returns null with the reason in `why`; the caller adds the place. Overrides uses it during
    // phase one and the reference fields during phase two.
    if (path.empty()) {
      why = scope.root ? "an empty path; use \".\" for the prefab's root" : "an empty object path";
      return nullptr;
    }
    if (scope.root && path == ".") return scope.root;
    // Null stands for the level above the scene's roots, so the first step searches those when the
    // scope has no root.
    SceneObject* current = scope.root;
    std::size_t start = 0;
    // For "A/B" the steps are 0 to 1 and 2 to 3, then `start` is 4 and the loop ends. Including
    // the end makes "A/" fail with an empty step instead of passing as "A".
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string_view::npos) end = path.size();
      const std::string_view part = path.substr(start, end - start);
      if (part.empty()) {
        why = "malformed path " + Quoted(path) + " (an empty step)";
        return nullptr;
      }
      int count = 0;
      SceneObject* next = Child(current, part, count);
      if (count == 0) {
        // Names the path up to the step that failed: if B is missing from "A/B/C", the message
        // says "A/B".
        why = "no object " + Quoted(path.substr(0, end));
        if (scope.root && current == scope.root) why += " below the prefab's root";
        return nullptr;
      }
      if (count > 1) {
        why = "the path " + Quoted(path) + " is ambiguous: " + std::to_string(count) + " objects named " +
              Quoted(part) + (current ? " under " + Quoted(current->Path()) : std::string(" at the top of the scene"));
        return nullptr;
      }
      current = next;
      start = end + 1;
    }
    return current;
  }

  // The child of `parent` (a root of the scene when null) with this name, and how many share it.
  SceneObject* Child(SceneObject* parent, std::string_view name, int& count) {
    const std::size_t n = parent ? parent->ChildCount() : scratch_.RootCount();
    auto at = [&](std::size_t i) -> SceneObject& { return parent ? parent->Child(i) : scratch_.Root(i); };
    // Wide levels get an index once every object exists (the tree no longer changes then).
    if (resolving_ && n > 16) {
      // Built once per parent, with null as the key for the scene's roots. The inner keys are
      // views of the objects' names, so names must not change while the index is in use.
      auto [it, made] = index_.try_emplace(parent);
      if (made)
        for (std::size_t i = 0; i < n; ++i) {
          auto& entry = it->second[at(i).Name()];
          // The first child of a name is kept and later ones just raise the count, the same result
          // as the plain scan below.
          if (entry.count++ == 0) entry.first = &at(i);
        }
      auto found = it->second.find(name);
      // `count` keeps the caller's 0, which FindPath reads as no such object.
      if (found == it->second.end()) return nullptr;
      count = found->second.count;
      return found->second.first;
    }
    SceneObject* first = nullptr;
    // The count goes up only on a match, because the name is compared first. Three children of one
    // name give the first of them and a count of 3.
    for (std::size_t i = 0; i < n; ++i)
      if (at(i).Name() == name && count++ == 0) first = &at(i);
    return first;
  }

  // ---- Phase two: values ---------------------------------------------------------------

  bool Convert(const FieldInfo& field, const Json& j, const Scope& scope, const Loc* loc, FieldValue& out) {
    out.array = field.array;
    if (!field.array) {
      out.items.resize(1);
      return Scalar(field, j, scope, loc, out.items[0]);
    }
    if (!j.is_array()) {
      Error(scope, loc,
            "expected an array, each item " + std::string(FieldKindName(field.kind)) + ", found " + Found(j));
      return false;
    }
    // Converts the items after a bad one too, so each is reported at its own index. One failure
    // drops the whole array: the field is not set in part.
    out.items.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!Scalar(field, j[i], scope, locs_.Index(loc, i), out.items[i])) ok = false;
    return ok;
  }

  // Turns one JSON value into the field's kind. Each case either fills `out` or leaves the reason
  // in `why`, which is reported once at the end; bindings report at their own keys and return
  // directly.
  bool Scalar(const FieldInfo& field, const Json& j, const Scope& scope, const Loc* loc, FieldScalar& out) {
    std::string why;
    auto expected = [&](std::string_view what) {
      why = "expected " + std::string(what) + ", found " + Found(j);
      return false;
    };
    bool ok = false;
    switch (field.kind) {
      case FieldKind::Bool:
        if (j.is_boolean()) {
          out = j.get<bool>();
          ok = true;
        } else {
          ok = expected("true or false");
        }
        break;
      case FieldKind::Int: {
        int v = 0;
        ok = detail::IntFromJson(j, v, why);
        if (ok) out = v;
        break;
      }
      case FieldKind::Float: {
        float v = 0;
        ok = detail::NumberFromJson(j, v, why);
        if (ok) out = v;
        break;
      }
      case FieldKind::String:
        if (j.is_string()) {
          out = j.get<std::string>();
          ok = true;
        } else {
          ok = expected("a string");
        }
        break;
      case FieldKind::Vec3: {
        Vec3 v;
        ok = detail::Vec3FromJson(j, v, why);
        if (ok) out = v;
        break;
      }
      case FieldKind::Color: {
        Color c;
        ok = detail::ColorFromJson(j, c, why);
        if (ok) out = c;
        break;
      }
      case FieldKind::Object:
        if (j.is_null()) {
          // The cast states which kind of pointer is null, as objects, behaviours and assets share
          // this one value type.
          out = static_cast<SceneObject*>(nullptr);
          ok = true;
        } else if (!j.is_string()) {
          ok = expected("an object path or null");
        } else if (SceneObject* o = FindPath(j.get_ref<const std::string&>(), scope, why)) {
          out = o;
          ok = true;
        }
        break;
      case FieldKind::Behaviour:
        if (j.is_null()) {
          out = static_cast<Behaviour*>(nullptr);
          ok = true;
        } else if (!j.is_string()) {
          ok = expected("a behaviour reference \"path:Type\" or null");
        } else if (Behaviour* b = FindBehaviour(j.get_ref<const std::string&>(), field.refType, scope, why)) {
          out = b;
          ok = true;
        }
        break;
      case FieldKind::Asset:
        if (j.is_null()) {
          out = static_cast<Asset*>(nullptr);
          ok = true;
        } else if (!j.is_string()) {
          ok = expected("an asset name or null");
        } else if (Asset* a = FindAsset(j.get_ref<const std::string&>(), field.refType, why)) {
          out = a;
          ok = true;
        }
        break;
      case FieldKind::Binding: {
        OpBinding binding;
        if (!j.is_object()) {
          ok = expected("a binding {\"target\": \"path:Type\", \"op\": \"Name\", \"arg\": ...}");
        } else if (Binding(j, scope, loc, binding)) {
          out = std::move(binding);
          return true;
        } else {
          return false;  // reported at its own keys
        }
        break;
      }
    }
    if (!ok) Error(scope, loc, why);
    return ok;
  }

  Behaviour* FindBehaviour(std::string_view ref, std::string_view refType, const Scope& scope, std::string& why) {
    const std::size_t colon = ref.rfind(':');
    // The last colon splits the reference. "Door:" is refused here for its missing type, while
    // ":Door" goes on and fails in FindPath with its empty path.
    if (colon == std::string_view::npos || colon + 1 == ref.size()) {
      why = "expected a behaviour reference \"path:Type\", found " + Quoted(ref);
      return nullptr;
    }
    const std::string_view path = ref.substr(0, colon), typeName = ref.substr(colon + 1);
    if (!Types().Find(typeName)) {
      why = "unknown component type " + Quoted(typeName) + detail::Suggest(typeName, TypeNames());
      return nullptr;
    }
    // An exact comparison of names, so another class is refused whatever its relation to the
    // wanted one. An empty `refType` accepts any component.
    if (!refType.empty() && typeName != refType) {
      why = "the field takes a " + std::string(refType) + ", not a " + std::string(typeName);
      return nullptr;
    }
    SceneObject* object = FindPath(path, scope, why);
    if (!object) return nullptr;
    Behaviour* b = object->GetByTypeName(typeName);
    if (!b) why = Quoted(path) + " has no " + std::string(typeName) + " component";
    return b;
  }

  Asset* FindAsset(std::string_view name, std::string_view refType, std::string& why) {
    std::string_view type = refType;
    if (type.empty()) {
      // A field that takes any asset names the type too: "Texture:Road".
      const std::size_t colon = name.find(':');
      if (colon == std::string_view::npos) {
        why = "this field takes any asset; write it as \"Type:name\", found " + Quoted(name);
        return nullptr;
      }
      // The type must be taken before `name` is cut, since both are views of the same text. The
      // first colon splits, so "Texture:a:b" asks for the Texture "a:b". A field with a fixed type
      // skips this and uses its text whole.
      type = name.substr(0, colon);
      name = name.substr(colon + 1);
    }
    Asset* a = runtime_.GetAssets().Find(type, name);
    if (!a) why = "no " + std::string(type) + " named " + Quoted(name) + " in the assets";
    return a;
  }

  bool Binding(const Json& j, const Scope& scope, const Loc* loc, OpBinding& out) {
    // An unknown key makes the result false in the end, but the target and operation are still
    // checked first.
    bool ok = Keys(scope, loc, j, kBindingKeys);
    if (!j.contains("target") || !j.contains("op")) {
      Error(scope, loc, "a binding needs \"target\" (\"path:Type\") and \"op\" (an operation's name)");
      return false;
    }
    const Json& target = j["target"];
    const Json& op = j["op"];
    std::string why;
    if (!target.is_string()) {
      Error(scope, locs_.Key(loc, "target"), "expected a behaviour reference \"path:Type\", found " + Found(target));
      return false;
    }
    // No type is demanded here, because a binding may target any component; the operation is then
    // looked up in that component's own class.
    out.target = FindBehaviour(target.get_ref<const std::string&>(), {}, scope, why);
    if (!out.target) {
      Error(scope, locs_.Key(loc, "target"), why);
      return false;
    }
    const TypeInfo& type = out.target->Type();
    if (!op.is_string()) {
      Error(scope, locs_.Key(loc, "op"), "expected an operation's name, found " + Found(op));
      return false;
    }
    out.op = op.get<std::string>();
    const OperationInfo* info = type.Operation(out.op);
    if (!info) {
      std::vector<std::string> names;
      for (const OperationInfo& o : type.operations) names.push_back(o.name);
      Error(scope, locs_.Key(loc, "op"),
            type.name + " has no operation " + Quoted(out.op) + detail::Suggest(out.op, names) +
                (names.empty() ? std::string("; it has none") : "; its operations are " + detail::JoinNames(names)));
      return false;
    }
    // Without "arg" the caller's value is passed (a drop-down's index, a field's text), or
    // 0 or "" when it has none.
    if (j.contains("arg") && !j["arg"].is_null()) {
      const Json& arg = j["arg"];
      const Loc* argLoc = locs_.Key(loc, "arg");
      // The operation decides what the argument must be, and a value of another kind is refused. A
      // null "arg" does not get here: it counts as left out.
      switch (info->arg) {
        case ArgKind::None: Error(scope, argLoc, type.name + "." + out.op + " takes no argument"); return false;
        case ArgKind::Int: {
          int v = 0;
          if (!detail::IntFromJson(arg, v, why)) {
            Error(scope, argLoc, type.name + "." + out.op + " takes an integer: " + why);
            return false;
          }
          out.arg = v;
          break;
        }
        case ArgKind::String:
          if (!arg.is_string()) {
            Error(scope, argLoc, type.name + "." + out.op + " takes a string, found " + Found(arg));
            return false;
          }
          out.arg = arg.get<std::string>();
          break;
      }
    }
    return ok;
  }

  // A count above 1 marks a name that a path cannot use.
  struct NameCount {
    SceneObject* first = nullptr;
    int count = 0;
  };

  Runtime& runtime_;
  detail::Library& library_;
  Scene& scratch_;
  std::vector<LoadError> errors_;
  std::set<std::string> seen_;
  detail::LocArena locs_;
  // A deque, because adding to its end leaves existing elements where they are. Queued fields hold
  // pointers to scopes, which a growing vector would move.
  std::deque<Scope> scopes_;
  std::vector<Pending> pending_;
  std::vector<std::string> stack_;  // prefabs being expanded, outermost first
  std::vector<std::shared_ptr<const Document>> docs_;
  std::vector<std::string> typeNames_;
  // The nesting at this moment, which falls again as BuildObject returns, unlike `objects_`, which
  // only rises.
  int depth_ = 0;
  std::size_t objects_ = 0;
  bool resolving_ = false;
  std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, NameCount>> index_;
};

// Moves a successful build's roots into the scene they were built for.
void MoveRoots(Scene& from, Scene& to) {
  // The roots are handed over between the two calls as one batch. The first root is taken each
  // time until none is left, which keeps their order.
  to.BeginBuild();
  while (from.RootCount() > 0) to.AdoptRoot(from.ReleaseRoot(from.Root(0)));
  to.EndBuild();
}

// Returns the errors, empty on success; with any error the target scene is not touched. `doc` must
// live through the call, as queued values point into it.
std::vector<LoadError> LoadDocument(const Document& doc, Scene& scene) {
  Runtime& runtime = scene.GetRuntime();
  // Comes first so that references can find the run's own assets in phase two. Errors in that file
  // go to the log and do not fail this load.
  detail::Library::Of(runtime).EnsureContentAssets(runtime);
  // Never woken: on failure it goes away with its objects, which saw no lifecycle call.
  Scene scratch(runtime, scene.Name(), scene.BuildIndex());
  scratch.BeginBuild();
  Builder builder(runtime, scratch);
  builder.BuildScene(doc);
  // Runs even after errors in phase one, so faulty values are reported in the same load. A
  // reference to an object that could not be made then adds an error of its own.
  builder.Resolve();
  std::vector<LoadError> errors = builder.TakeErrors();
  if (errors.empty()) MoveRoots(scratch, scene);
  return errors;
}

// The name becomes part of a file name, so it must be a single step: no slash of either kind and
// no leading dot, which also rules out "..". The empty test comes first because front() needs a
// character.
bool ValidSceneName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name.front() != '.';
}

std::string SceneNameOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // The longer suffix is tried first: "depot.scene.json" gives "depot", where ".json" alone would
  // leave "depot.scene". A file named just like a suffix keeps its name, as the result would be
  // empty.
  for (std::string_view suffix : {".scene.json", ".json"})
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
      break;
    }
  return name;
}

}  // namespace

std::vector<LoadError> LoadSceneFile(const std::string& path, Scene& scene) {
  // The temporary document lives until LoadDocument returns, which covers both phases.
  return LoadDocument(detail::ReadDocument(path), scene);
}

std::vector<LoadError> LoadSceneText(std::string_view text, const std::string& file, Scene& scene) {
  return LoadDocument(detail::ParseDocument(file, text), scene);
}

SceneSource MakeSceneSource(Runtime& runtime, std::string contentDir) {
  ContentPaths paths{std::move(contentDir)};
  // Prefabs and the run's asset file are found through the runtime's paths, while the two
  // functions below carry their own copy for scene files. Changing the runtime's paths later does
  // not affect those copies.
  SetContentPaths(runtime, paths);
  SceneSource source;
  source.has = [paths](std::string_view name) { return ValidSceneName(name) && detail::IsFile(paths.SceneFile(name)); };
  // The runtime is held by reference and must outlive the source. The name is tested again because
  // `build` can be called without `has`.
  source.build = [paths, &runtime](const std::string& name, Scene& scene) {
    if (!ValidSceneName(name)) {
      runtime.GetLog().Error("invalid scene name " + Quoted(name));
      return false;
    }
    std::vector<LoadError> errors = LoadSceneFile(paths.SceneFile(name), scene);
    for (const LoadError& e : errors) runtime.GetLog().Error(e.ToString());
    return errors.empty();
  };
  return source;
}

// Loads a file from any place, without a content folder: the source made here answers yes to any
// name and builds from `path`. It refers to local variables, so it must not be used after this
// function returns.
std::vector<LoadError> LoadSceneFileAsActive(Runtime& runtime, const std::string& path) {
  const std::string name = SceneNameOf(path);
  std::vector<LoadError> errors;
  SceneSource source;
  source.has = [](std::string_view) { return true; };
  source.build = [&](const std::string&, Scene& scene) {
    errors = LoadSceneFile(path, scene);
    for (const LoadError& e : errors) runtime.GetLog().Error(e.ToString());
    return errors.empty();
  };
  // Fills `errors` through the build function, so the list is returned after this call.
  runtime.ReplaceActiveScene(name, runtime.GetScenes().BuildIndexOf(name), source);
  return errors;
}

SceneObject* Instantiate(Runtime& runtime, std::string_view prefabName, SceneObject* parent,
                         std::optional<Vec3> position, std::optional<Quat> rotation) {
  detail::Library::Of(runtime).EnsureContentAssets(runtime);
  // A spawn goes to its parent's scene, which need not be the active one.
  Scene& target = parent ? parent->GetScene() : runtime.ActiveScene();
  Scene scratch(runtime, target.Name(), target.BuildIndex());
  scratch.BeginBuild();
  Builder builder(runtime, scratch);
  // Built without the parent, as a root of the scratch scene. References in the prefab resolve
  // within the prefab, so they cannot reach the parent or its scene.
  SceneObject* root = builder.BuildPrefab(prefabName);
  builder.Resolve();
  std::vector<LoadError> errors = builder.TakeErrors();
  // The scratch scene and whatever was built in it go away on this return, and the target scene
  // has not been touched yet.
  if (!errors.empty() || !root) {
    for (const LoadError& e : errors) runtime.GetLog().Error(e.ToString());
    runtime.GetLog().Error("prefab " + Quoted(prefabName) + " was not instantiated");
    return nullptr;
  }
  // Moved while inactive, placed, then activated: that wakes the whole spawn at once with
  // its fields set, the way a scene's objects wake (or later, under an inactive parent).
  const bool active = root->ActiveSelf();
  root->SetActive(false);
  // Released from the scratch scene before that is destroyed at the end of this function. The
  // object enters the target as a root and gets its parent afterwards.
  target.AdoptRoot(scratch.ReleaseRoot(*root));
  if (parent) root->SetParent(parent, false);
  // Placed after parenting, so the parent's transform is already in effect. Without a value the
  // transform is left alone.
  if (position) root->GetTransform().SetPosition(*position);
  if (rotation) root->GetTransform().SetRotation(*rotation);
  // Restores the prefab's own flag, so a prefab stored as inactive stays inactive.
  root->SetActive(active);
  return root;
}

}  // namespace engine::content
