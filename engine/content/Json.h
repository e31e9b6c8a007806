#pragma once
#include "engine/core/JsonPointer.h"
// Reading content files: JSON with comments, syntax errors by line and column, duplicate keys
// caught, and JSON pointers built only when an error needs one.
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Math.h"

namespace engine::content::detail {

// Objects keep their file order: fields are set, and overrides applied, as written.
using Json = nlohmann::ordered_json;

inline constexpr std::string_view kTopLevel = "(top level)";

struct Document {
  std::string file;
  Json root;
  bool parsed = false;            // root holds the file's value (duplicate keys still parse)
  bool missing = false;           // there is no such file
  std::vector<LoadError> errors;  // unreadable, syntax errors, duplicate keys
};

Document ParseDocument(std::string file, std::string_view text);
Document ReadDocument(std::string file);

// The whole file, or false with the reason (missing, not a file, too large).
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& why);
bool IsFile(const std::string& path);

// One step of a JSON pointer; steps chain to their parent so that a location costs nothing
// until an error asks for its text.
struct Loc {
  const Loc* parent = nullptr;
  std::string_view key;  // used when index < 0
  long index = -1;

  std::string Pointer() const;  // "(top level)" for the root
};

// Stable storage for the steps of one load.
class LocArena {
public:
  const Loc* Root() { return Make(nullptr, {}, -1); }
  const Loc* Key(const Loc* parent, std::string_view key) { return Make(parent, key, -1); }
  const Loc* Index(const Loc* parent, std::size_t index) { return Make(parent, {}, static_cast<long>(index)); }

private:
  const Loc* Make(const Loc* parent, std::string_view key, long index) {
    locs_.push_back({parent, key, index});
    return &locs_.back();
  }
  std::deque<Loc> locs_;
};

using engine::EscapePointerKey;
// What a value is, for "expected X, found Y": "a string", "the number 3.5", "an array".
std::string Found(const Json& value);
// " (did you mean \"X\"?)" when one candidate is a near miss of `word`, else empty.
std::string Suggest(std::string_view word, const std::vector<std::string>& candidates);
std::string Quoted(std::string_view text);

// Values as content writes them; false with "expected ..., found ..." otherwise.
bool NumberFromJson(const Json& v, float& out, std::string& why);
bool IntFromJson(const Json& v, int& out, std::string& why);
bool Vec3FromJson(const Json& v, Vec3& out, std::string& why);    // [x, y, z]
bool ColorFromJson(const Json& v, Color& out, std::string& why);  // [r, g, b(, a)] bytes 0..255
// "a, b, c"
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace engine::content::detail
