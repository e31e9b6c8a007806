#pragma once
// A scene-data field read and written through accessors instead of a plain member, for values
// that carry a rule: a range (a fill kept within 0..1), a list of names (a light's shadow type).
// Content, scenarios and the loader see it like any other field of the class's table.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Fields.h"

namespace engine {

// `get(const T&)` returns the value; `set(T&, value)` stores it and returns nothing, or returns
// an error text (empty on success) when the value breaks the rule.
template <class T, class Get, class Set>
void Property(TypeBuilder<T>& t, std::string name, Get get, Set set) {
  using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
  using S = detail::ScalarTraits<V>;
  FieldInfo f;
  f.name = std::move(name);
  f.kind = S::kind;
  f.array = false;
  f.refType = S::RefType();
  f.get = [get](const Behaviour& b) {
    const V value = std::invoke(get, static_cast<const T&>(b));
    return FieldValue{false, {S::Get(value)}};
  };
  f.set = [set](Behaviour& b, const FieldValue& v) -> std::string {
    if (v.array || v.items.size() != 1) return "expected a single value, not an array";
    V value{};
    std::string error = S::Set(value, v.items[0]);
    if (!error.empty()) return error;
    if constexpr (std::is_same_v<std::invoke_result_t<Set, T&, const V&>, std::string>)
      return std::invoke(set, static_cast<T&>(b), value);
    else {
      std::invoke(set, static_cast<T&>(b), value);
      return {};
    }
  };
  t.info_.fields.push_back(std::move(f));
}

}  // namespace engine
