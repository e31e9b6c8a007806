/*
 * Finds a class's fields, readable state and operations by name, and turns a bound argument into
 * the type an operation takes. Table lookups scan in order, so the first of two equal names wins
 * and a miss gives null. The pointers returned point into the table's own vectors.
 */
#include "engine/core/Fields.h"

#include <charconv>

#include "engine/core/Behaviour.h"

namespace engine {

std::string_view FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "a boolean";
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vec3: return "a vector";
    case FieldKind::Color: return "a colour";
    case FieldKind::Object: return "an object reference";
    case FieldKind::Behaviour: return "a behaviour reference";
    case FieldKind::Asset: return "an asset reference";
    case FieldKind::Binding: return "an operation binding";
  }
  return "a value";
}

const FieldInfo* TypeInfo::Field(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const FieldInfo* TypeInfo::Readable(std::string_view readableName) const {
  for (const auto& f : readable)
    if (f.name == readableName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::Operation(std::string_view opName) const {
  for (const auto& o : operations)
    if (o.name == opName) return &o;
  return nullptr;
}

bool OpBinding::Invoke() const {
  // Looks the operation up first because Call logs a warning for an unknown name, while a failed
  // binding is left to the caller to log.
  if (!target || !target->Type().Operation(op)) return false;
  return target->Call(op, arg);
}

int OpArgAsInt(const OpArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* s = std::get_if<std::string>(&a)) {
    int v = 0;
    // Reads a leading number and ignores the rest: "12px" gives 12, while "abc", " 5" or a number
    // too big for int leaves v at 0.
    std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
  }
  return 0;
}

std::string OpArgAsString(const OpArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  return {};
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : types_) names.push_back(name);
  return names;
}

TypeRegistry& Types() {
  // Built on the first call, so other statics can use it during their own initialisation.
  static TypeRegistry registry;
  return registry;
}

}  // namespace engine
