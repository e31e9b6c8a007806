#pragma once
// The per-class table of scene-data fields and operations callable by name. Content,
// buttons, delayed calls, animation events and scenarios all go through it.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Behaviour;
class SceneObject;
class Asset;

enum class FieldKind { Bool, Int, Float, String, Vec3, Color, Object, Behaviour, Asset, Binding };
std::string_view FieldKindName(FieldKind kind);

using OpArg = std::variant<std::monostate, int, std::string>;

// An operation bound in content: a button's click, a slider's change, an animation event.
struct OpBinding {
  Behaviour* target = nullptr;
  std::string op;
  OpArg arg;
  // Calls the operation with the bound argument; false (logged by the caller) when the
  // target is missing or has no such operation.
  bool Invoke() const;
  friend bool operator==(const OpBinding&, const OpBinding&) = default;
};

using FieldScalar =
    std::variant<bool, int, float, std::string, Vec3, Color, SceneObject*, Behaviour*, Asset*, OpBinding>;

struct FieldValue {
  bool array = false;
  std::vector<FieldScalar> items;  // exactly one item when not an array
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool array = false;
  std::string refType;  // the class or asset type a reference must have; empty for any
  std::function<FieldValue(const Behaviour&)> get;
  // Empty on success, otherwise why the value does not fit; the field is then unchanged.
  std::function<std::string(Behaviour&, const FieldValue&)> set;
};

enum class ArgKind { None, Int, String };

// Runs the Update (or LateUpdate) of `count` behaviours in order, and stops after the first
// one that changes the count of what runs (`changes`); returns how many ran.
using StepRun = std::size_t (*)(Behaviour* const* run, std::size_t count, const std::uint64_t& changes);

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Behaviour&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // State the class shows for reading only (tests, tools); never set, not scene data.
  std::vector<FieldInfo> readable;
  // Which frame steps the class has code of its own for; the frame visits only those classes.
  bool hasStart = true, hasUpdate = true, hasLateUpdate = true;
  // The class itself, and its steps called without a virtual call, for behaviours made as
  // exactly this class: the frame runs a stretch of them as one call.
  const std::type_info* cppType = nullptr;
  StepRun updateRun = nullptr, lateUpdateRun = nullptr;
  // Made by code alone (a spawner's cars), never written in a scene: the content check does not
  // ask for it to be placed.
  bool engineOnly = false;

  const FieldInfo* Field(std::string_view fieldName) const;
  const OperationInfo* Operation(std::string_view opName) const;
  const FieldInfo* Readable(std::string_view readableName) const;
};

namespace detail {

template <class M>
struct ScalarTraits;

template <class M, FieldKind K>
struct PlainTraits {
  static constexpr FieldKind kind = K;
  static std::string RefType() { return {}; }
  static FieldScalar Get(const M& m) { return m; }
  static std::string Set(M& m, const FieldScalar& s) {
    if (auto* v = std::get_if<M>(&s)) {
      m = *v;
      return {};
    }
    return std::string("expected ") + std::string(FieldKindName(K));
  }
};

template <>
struct ScalarTraits<bool> : PlainTraits<bool, FieldKind::Bool> {};
template <>
struct ScalarTraits<std::string> : PlainTraits<std::string, FieldKind::String> {};
template <>
struct ScalarTraits<Vec3> : PlainTraits<Vec3, FieldKind::Vec3> {};
template <>
struct ScalarTraits<Color> : PlainTraits<Color, FieldKind::Color> {};
template <>
struct ScalarTraits<SceneObject*> : PlainTraits<SceneObject*, FieldKind::Object> {};
template <>
struct ScalarTraits<int> : PlainTraits<int, FieldKind::Int> {};
template <>
struct ScalarTraits<OpBinding> : PlainTraits<OpBinding, FieldKind::Binding> {};

template <>
struct ScalarTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static std::string RefType() { return {}; }
  static FieldScalar Get(const float& m) { return m; }
  static std::string Set(float& m, const FieldScalar& s) {
    if (auto* f = std::get_if<float>(&s))
      m = *f;
    else if (auto* i = std::get_if<int>(&s))
      m = static_cast<float>(*i);
    else
      return "expected a number";
    return {};
  }
};

template <class U>
requires std::is_base_of_v<Behaviour, U>
struct ScalarTraits<U*> {
  static constexpr FieldKind kind = FieldKind::Behaviour;
  static std::string RefType() {
    if constexpr (std::is_same_v<U, Behaviour>)
      return {};
    else
      return std::string(U::kTypeName);
  }
  static FieldScalar Get(U* const& m) { return static_cast<Behaviour*>(m); }
  static std::string Set(U*& m, const FieldScalar& s) {
    auto* b = std::get_if<Behaviour*>(&s);
    if (!b) return "expected a behaviour reference";
    if (*b == nullptr) {
      m = nullptr;
      return {};
    }
    U* typed = dynamic_cast<U*>(*b);
    if (!typed) return "the referenced behaviour is not a " + RefType();
    m = typed;
    return {};
  }
};

template <class U>
requires std::is_base_of_v<Asset, U>
struct ScalarTraits<U*> {
  static constexpr FieldKind kind = FieldKind::Asset;
  static std::string RefType() {
    if constexpr (std::is_same_v<U, Asset>)
      return {};
    else
      return std::string(U::kAssetType);
  }
  static FieldScalar Get(U* const& m) { return static_cast<Asset*>(m); }
  static std::string Set(U*& m, const FieldScalar& s) {
    auto* a = std::get_if<Asset*>(&s);
    if (!a) return "expected an asset reference";
    if (*a == nullptr) {
      m = nullptr;
      return {};
    }
    U* typed = dynamic_cast<U*>(*a);
    if (!typed) return "the referenced asset is not a " + RefType();
    m = typed;
    return {};
  }
};

template <class M>
struct FieldTraits {
  using S = ScalarTraits<M>;
  static constexpr bool array = false;
  static FieldValue Get(const M& m) { return {false, {S::Get(m)}}; }
  static std::string Set(M& m, const FieldValue& v) {
    if (v.array || v.items.size() != 1) return "expected a single value, not an array";
    return S::Set(m, v.items[0]);
  }
};

template <class M>
struct FieldTraits<std::vector<M>> {
  using S = ScalarTraits<M>;
  static constexpr bool array = true;
  static FieldValue Get(const std::vector<M>& m) {
    FieldValue v{true, {}};
    for (const auto& item : m) v.items.push_back(S::Get(item));
    return v;
  }
  static std::string Set(std::vector<M>& m, const FieldValue& v) {
    if (!v.array) return "expected an array";
    std::vector<M> out(v.items.size());
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      std::string err = S::Set(out[i], v.items[i]);
      if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
    }
    m = std::move(out);
    return {};
  }
};

// T's own step by a qualified call, which the compiler can inline: right only for a behaviour
// made as exactly T. T = Behaviour calls through the virtual table.
template <class T, bool kLate>
std::size_t StepEach(Behaviour* const* run, std::size_t count, const std::uint64_t& changes) {
  const std::uint64_t before = changes;
  for (std::size_t i = 0; i < count;) {
    T& b = static_cast<T&>(*run[i++]);
    if constexpr (std::is_same_v<T, Behaviour>) {
      if constexpr (kLate)
        b.LateUpdate();
      else
        b.Update();
    } else {
      assert(typeid(b) == typeid(T));
      if constexpr (kLate)
        b.T::LateUpdate();
      else
        b.T::Update();
    }
    if (changes != before) return i;
  }
  return count;
}

}  // namespace detail

// Builds a class's table; each behaviour class fills it in its static Describe.
template <class T>
class TypeBuilder {
public:
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    using Traits = detail::FieldTraits<M>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::S::kind;
    f.array = Traits::array;
    f.refType = Traits::S::RefType();
    f.get = [member](const Behaviour& b) { return Traits::Get(static_cast<const T&>(b).*member); };
    f.set = [member](Behaviour& b, const FieldValue& v) { return Traits::Set(static_cast<T&>(b).*member, v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Op(std::string name, void (T::*fn)()) {
    info_.operations.push_back(
        {std::move(name), ArgKind::None, [fn](Behaviour& b, const OpArg&) { (static_cast<T&>(b).*fn)(); }});
    return *this;
  }
  TypeBuilder& Op(std::string name, void (T::*fn)(int)) {
    info_.operations.push_back(
        {std::move(name), ArgKind::Int, [fn](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*fn)(IntArg(a)); }});
    return *this;
  }
  TypeBuilder& Op(std::string name, void (T::*fn)(const std::string&)) {
    info_.operations.push_back({std::move(name), ArgKind::String,
                                [fn](Behaviour& b, const OpArg& a) { (static_cast<T&>(b).*fn)(StringArg(a)); }});
    return *this;
  }

  // The class is made by code alone; content never names it.
  TypeBuilder& EngineOnly() {
    info_.engineOnly = true;
    return *this;
  }

  // A read-only view of private state: `get(const T&)` returns a value of a field type.
  template <class Get>
  TypeBuilder& Readable(std::string name, Get get) {
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    using Traits = detail::FieldTraits<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Traits::S::kind;
    f.array = Traits::array;
    f.refType = Traits::S::RefType();
    f.get = [get](const Behaviour& b) { return Traits::Get(std::invoke(get, static_cast<const T&>(b))); };
    f.set = [](Behaviour&, const FieldValue&) { return std::string("it is read-only"); };
    info_.readable.push_back(std::move(f));
    return *this;
  }

  TypeInfo Build() && { return std::move(info_); }
  TypeInfo info_;

private:
  static int IntArg(const OpArg& a);
  static std::string StringArg(const OpArg& a);
};

int OpArgAsInt(const OpArg& a);
std::string OpArgAsString(const OpArg& a);
template <class T>
int TypeBuilder<T>::IntArg(const OpArg& a) {
  return OpArgAsInt(a);
}
template <class T>
std::string TypeBuilder<T>::StringArg(const OpArg& a) {
  return OpArgAsString(a);
}

// A behaviour class's table, built once from its Describe.
template <class T>
const TypeInfo& TypeOf() {
  static_assert(alignof(T) <= alignof(std::max_align_t), "behaviours come from a pool of the heap's alignment");
  static const TypeInfo info = [] {
    TypeBuilder<T> builder;
    builder.info_.name = std::string(T::kTypeName);
    builder.info_.create = [] { return std::unique_ptr<Behaviour>(new T()); };
    if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) T::Describe(builder);
    // A class that keeps the base's empty step names it through the base's pointer type.
    using Step = void (Behaviour::*)();
    builder.info_.hasStart = !std::is_same_v<decltype(&T::Start), Step>;
    builder.info_.hasUpdate = !std::is_same_v<decltype(&T::Update), Step>;
    builder.info_.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), Step>;
    builder.info_.cppType = &typeid(T);
    if constexpr (!std::is_same_v<decltype(&T::Update), Step>) builder.info_.updateRun = &detail::StepEach<T, false>;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Step>)
      builder.info_.lateUpdateRun = &detail::StepEach<T, true>;
    return std::move(builder).Build();
  }();
  return info;
}

// Behaviour classes by name, for content and scenarios.
class TypeRegistry {
public:
  template <class T>
  void Add() {
    types_[std::string(T::kTypeName)] = &TypeOf<T>();
  }
  const TypeInfo* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
};

TypeRegistry& Types();

}  // namespace engine
