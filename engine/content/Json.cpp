/*
 * Turns JSON text into documents and single JSON values into engine numbers, vectors and colours,
 * with each problem described in words. ReadDocument gets the bytes through ReadFileBytes and
 * passes them to ParseDocument; failures on either path end up in the document's error list, so a
 * caller has to look at that list even when `parsed` is true. The converters know neither file nor
 * place: they return false with a reason, and the caller adds the place, which Loc::Pointer can
 * spell out. They write their result only on success, so a default already in `out` survives a bad
 * value.
 */
#include "engine/content/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/content/JsonText.h"

namespace engine::content {

std::string LoadError::ToString() const { return file + ": " + location + ": " + reason; }

namespace detail {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

}  // namespace

Document ParseDocument(std::string file, std::string_view text) {
  Document doc;
  doc.file = std::move(file);
  // The library keeps only the last of two equal keys, which would lose the first silently.
  std::vector<JsonDuplicateKey> duplicates;
  JsonTextError error;
  // Duplicates do not fail the parse: {"a":1,"b":2,"a":3} gives a = 3, b = 2 and one error at
  // "/a". An object with several repeated keys reports just the first in sorted order.
  doc.parsed = ParseJsonText(text, doc.root, error, &duplicates);
  if (!doc.parsed) {
    // A syntax error makes the rest of the file's findings unreliable.
    doc.errors.push_back({doc.file, error.location, error.tooDeep ? error.reason : "malformed JSON: " + error.reason});
    return doc;
  }
  for (JsonDuplicateKey& d : duplicates)
    doc.errors.push_back(
        {doc.file, std::move(d.pointer), "duplicate key " + Quoted(d.key) + "; only one may be given"});
  return doc;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a failed lookup false instead of an exception.
  return std::filesystem::is_regular_file(path, ec);
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& why) {
  // Two looks at the file before it is opened, not three: a level reads a few hundred files.
  std::error_code ec;
  // ec is not tested here because a failed status has a type that one of the next two checks
  // refuses.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    why = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a regular file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot read its size: " + ec.message();
    return false;
  }
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    why = "the file is too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  if (size > 0) in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  // Catches a file that shrank after its size was taken. `out` already has its full size by then,
  // so its contents mean nothing after a false return.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    why = "cannot read the whole file";
    return false;
  }
  return true;
}

Document ReadDocument(std::string file) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!ReadFileBytes(file, bytes, why)) {
    Document doc;
    // ReadFileBytes fails for several reasons, so the path is asked about again; a directory
    // counts as missing too.
    doc.missing = !IsFile(file);
    doc.errors.push_back({file, std::string(kTopLevel), "cannot read the file: " + why});
    doc.file = std::move(file);
    return doc;
  }
  return ParseDocument(std::move(file), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Steps link from leaf to root, so they are gathered first and written in reverse: root,
// "objects", 3, "speed" gives "/objects/3/speed". The root is known by its null parent, not by its
// empty key, so a real key "" still adds "/".
std::string Loc::Pointer() const {
  std::vector<const Loc*> chain;
  for (const Loc* l = this; l; l = l->parent) chain.push_back(l);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Loc* l = *it;
    if (l->index >= 0)
      out += "/" + std::to_string(l->index);
    else if (l->parent)
      out += "/" + EscapePointerKey(l->key);
  }
  return out.empty() ? std::string(kTopLevel) : out;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool NumberFromJson(const Json& v, float& out, std::string& why) {
  if (!v.is_number()) {
    why = "expected a number, found " + Found(v);
    return false;
  }
  const double d = v.get<double>();
  // The range is tested while still a double, since narrowing a value beyond float's range is
  // undefined; 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    why = "the number " + v.dump() + " is out of range";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool IntFromJson(const Json& v, int& out, std::string& why) {
  if (v.is_number_integer()) {
    // Compared in the type it is stored as: 18446744073709551615 read as signed would turn into -1
    // and pass.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                               : (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                  v.get<std::int64_t>() > std::numeric_limits<int>::max())) {
      why = "the integer " + v.dump() + " is out of range";
      return false;
    }
    out = v.is_number_unsigned() ? static_cast<int>(v.get<std::uint64_t>()) : static_cast<int>(v.get<std::int64_t>());
    return true;
  }
  // 3.0 is an integer written as JSON often writes it; 3.5 is not.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bounds come before the cast, which is undefined for a double outside int's range.
    if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(d);
      return true;
    }
  }
  why = "expected an integer, found " + Found(v);
  return false;
}

bool Vec3FromJson(const Json& v, Vec3& out, std::string& why) {
  if (!v.is_array() || v.size() != 3) {
    why = "expected a vector [x, y, z], found " + Found(v);
    return false;
  }
  float c[3];
  for (std::size_t i = 0; i < 3; ++i)
    if (!NumberFromJson(v[i], c[i], why)) {
      why = "element " + std::to_string(i) + ": " + why;
      return false;
    }
  out = {c[0], c[1], c[2]};
  return true;
}

bool ColorFromJson(const Json& v, Color& out, std::string& why) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    why = "expected a colour [r, g, b, a] of bytes 0..255, found " + Found(v);
    return false;
  }
  // Alpha starts at 255, so [255, 0, 0] becomes {1, 0, 0, 1}.
  float c[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < v.size(); ++i) {
    // c[i] is compared only after it was set; the converter's own reason is replaced, so a wrong
    // type and a wrong range read alike.
    if (!NumberFromJson(v[i], c[i], why) || c[i] < 0 || c[i] > 255) {
      why = "element " + std::to_string(i) + ": expected a byte 0..255, found " + Found(v[i]);
      return false;
    }
  }
  out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
  return true;
}

std::string Found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      const std::string& s = value.get_ref<const std::string&>();
      return s.size() <= 40 ? "the string " + Quoted(s) : "a string";
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + value.dump();
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

namespace {
// Counts the single-character inserts, deletes and replacements between two words, ignoring case:
// "sped" to "Speed" is 1. One row is enough: after pass i, row[j] is the distance between the
// first i characters of `a` and the first j of `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      // The old row[j], saved before it was overwritten, is the diagonal neighbour of the next
      // column.
      diagonal = up;
    }
  }
  return row[b.size()];
}
}  // namespace

std::string Suggest(std::string_view word, const std::vector<std::string>& candidates) {
  // The work grows with the product of both lengths, so long words get no suggestion.
  if (word.size() > 64) return {};
  const std::string* best = nullptr;
  // A near miss: one edit in a short word, two in a longer one.
  std::size_t bestDistance = word.size() <= 4 ? 2 : 3;
  for (const std::string& c : candidates) {
    if (c.size() > 64) continue;
    const std::size_t d = EditDistance(word, c);
    // bestDistance starts one above the allowed distance, so a four-letter word accepts 1 but not
    // 2. On a tie the earlier candidate stays.
    if (d < bestDistance) {
      best = &c;
      bestDistance = d;
    }
  }
  return best ? " (did you mean " + Quoted(*best) + "?)" : std::string();
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace detail
}  // namespace engine::content
