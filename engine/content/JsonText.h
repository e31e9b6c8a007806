#pragma once
// Every JSON file the game reads goes through here: comments allowed, nesting bounded while
// parsing (deep values would otherwise exhaust the stack in the steps after), and every error
// placed by line and column.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

// Content is never nested this deep; a file that is gets refused before it is built.
inline constexpr int kMaxJsonDepth = 1000;

struct JsonTextError {
  std::string location;  // "line 3, column 7"
  std::string reason;    // "syntax error while parsing value - ..."
  bool tooDeep = false;  // well formed as far as it went, but nested beyond kMaxJsonDepth
};

// A key given twice in one object (the value keeps the last): its JSON pointer and the key.
struct JsonDuplicateKey {
  std::string pointer;
  std::string key;
};

// Parses text into out. False with the place and reason of the first error; out is then null.
// An ordered value also reports, into `duplicates` when given, the first key of each object
// that is given twice there (in sorted order), inner objects first.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error,
                   std::vector<JsonDuplicateKey>* duplicates = nullptr);

// "line 3, column 7" of a byte offset (the column counts bytes from 1).
std::string TextPlace(std::string_view text, std::size_t offset);

}  // namespace engine::content
