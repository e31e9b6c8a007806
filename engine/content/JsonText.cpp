#include "engine/content/JsonText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/JsonPointer.h"

namespace engine::content {

namespace {

// Where the value nested one level deeper than allowed opens, skipping strings and comments.
std::size_t DepthPlace(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's message without its "[json.exception...] " prefix and its own place.
std::string Reason(const std::string& what) {
  std::string reason = what;
  if (const std::size_t close = reason.find("] "); close != std::string::npos) reason = reason.substr(close + 2);
  if (reason.starts_with("parse error")) {
    if (const std::size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
  }
  return reason;
}

// Builds the value as the library does, refusing to go deeper than the limit and keeping the
// place of an error (numbers out of range included, which the library reports without one).
template <class Json, class Builder>
class BoundedSax {
public:
  BoundedSax(Builder& builder, std::string_view text, JsonTextError& error)
      : builder_(builder), text_(text), error_(error) {}

  using Int = typename Json::number_integer_t;
  using Unsigned = typename Json::number_unsigned_t;
  using Float = typename Json::number_float_t;
  using String = typename Json::string_t;
  using Binary = typename Json::binary_t;

  bool null() { return builder_.null(); }
  bool boolean(bool v) { return builder_.boolean(v); }
  bool number_integer(Int v) { return builder_.number_integer(v); }
  bool number_unsigned(Unsigned v) { return builder_.number_unsigned(v); }
  bool number_float(Float v, const String& s) { return builder_.number_float(v, s); }
  bool string(String& v) { return builder_.string(v); }
  bool binary(Binary& v) { return builder_.binary(v); }
  bool key(String& v) { return builder_.key(v); }
  bool start_object(std::size_t n) { return Deeper() && builder_.start_object(n); }
  bool start_array(std::size_t n) { return Deeper() && builder_.start_array(n); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    // The place where the token that broke starts (the library's own line and column can be
    // a line late, and numbers out of range have none).
    // The library keeps gathering punctuation into the token text: "}" may come as "\"A\",}".
    const bool punctuation = !token.empty() && std::string_view("{}[],:").find(token.back()) != std::string_view::npos;
    const std::size_t length = punctuation ? 1 : token.size();
    error_.location = TextPlace(text_, position - std::min(position, length));
    error_.reason = Reason(e.what());
    return false;
  }

private:
  bool Deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    error_.location = TextPlace(text_, DepthPlace(text_));
    error_.reason = "values are nested more than " + std::to_string(kMaxJsonDepth) + " deep";
    error_.tooDeep = true;
    return false;
  }

  Builder& builder_;
  std::string_view text_;
  JsonTextError& error_;
  int depth_ = 0;
};

// Builds an ordered value as the library's own builder does (a key given twice keeps its first
// place and its last value) and notes, per object, the first of its keys given twice in sorted
// order, with the pointer of its place. Members and elements wait on stacks until their object
// or array ends, which is then made at its size in one step.
class OrderedBuilder {
public:
  using Json = nlohmann::ordered_json;
  OrderedBuilder(Json& root, std::vector<JsonDuplicateKey>* duplicates) : root_(root), duplicates_(duplicates) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
  bool string(Json::string_t& v) { return Put(Json(v)); }
  bool binary(Json::binary_t& v) { return Put(Json(std::move(v))); }

  bool start_object(std::size_t) {
    frames_.push_back({true, members_.size(), 0, -1});
    return true;
  }
  bool key(Json::string_t& k) {
    Frame& frame = frames_.back();
    for (std::size_t i = frame.start; i < members_.size(); ++i) {
      if (members_[i].first != k) continue;
      frame.at = i;
      if (frame.duplicate < 0 || k < members_[static_cast<std::size_t>(frame.duplicate)].first)
        frame.duplicate = static_cast<long>(i);
      return true;
    }
    frame.at = members_.size();
    members_.emplace_back(k, nullptr);
    return true;
  }
  bool end_object() {
    const Frame frame = frames_.back();
    if (frame.duplicate >= 0 && duplicates_) Report();
    Json value(Json::value_t::object);
    Json::object_t& object = *value.get_ptr<Json::object_t*>();
    const auto begin = members_.begin() + static_cast<long>(frame.start);
    object.reserve(static_cast<std::size_t>(members_.end() - begin));
    for (auto it = begin; it != members_.end(); ++it) object.emplace_back(std::move(it->first), std::move(it->second));
    members_.erase(begin, members_.end());
    frames_.pop_back();
    return Put(std::move(value));
  }
  bool start_array(std::size_t) {
    frames_.push_back({false, items_.size(), 0, -1});
    return true;
  }
  bool end_array() {
    const Frame frame = frames_.back();
    Json value(Json::value_t::array);
    Json::array_t& array = *value.get_ptr<Json::array_t*>();
    const auto begin = items_.begin() + static_cast<long>(frame.start);
    array.reserve(static_cast<std::size_t>(items_.end() - begin));
    for (auto it = begin; it != items_.end(); ++it) array.push_back(std::move(*it));
    items_.erase(begin, items_.end());
    frames_.pop_back();
    return Put(std::move(value));
  }

private:
  struct Frame {
    bool object;
    std::size_t start;  // its first member or element on the stack
    std::size_t at;     // an object's current member on the stack; an array's elements so far
    long duplicate;     // the member whose key was given twice, first in sorted order; -1 for none
  };

  bool Put(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
    } else if (Frame& frame = frames_.back(); frame.object) {
      members_[frame.at].second = std::move(v);
    } else {
      items_.push_back(std::move(v));
      ++frame.at;
    }
    return true;
  }

  void Report() {
    std::string pointer;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      pointer += "/" + (f.object ? EscapePointerKey(members_[f.at].first) : std::to_string(f.at));
    }
    const std::string& key = members_[static_cast<std::size_t>(frames_.back().duplicate)].first;
    duplicates_->push_back({pointer + "/" + EscapePointerKey(key), key});
  }

  Json& root_;
  std::vector<JsonDuplicateKey>* duplicates_;
  std::vector<Frame> frames_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> items_;
};

// The reader for well-formed content: it hands the builder the same values the library's
// parser would, several times faster. At anything it does not read itself (an error of any
// kind, but also \u escapes, numbers out of range, a byte order mark) it gives up, and the
// library's parser reads the text again, so every error keeps the library's place and reason.
class QuickReader {
public:
  QuickReader(std::string_view text, OrderedBuilder& builder) : text_(text), builder_(builder) {}

  bool Read() {
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) return false;
    return Space() && Value(0) && Space() && pos_ == text_.size();
  }

private:
  bool Space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else if (c == '/') {
        if (pos_ + 1 >= text_.size()) return false;
        if (text_[pos_ + 1] == '/') {
          pos_ += 2;
          while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
            if (text_[pos_] == '\0') return false;
            ++pos_;
          }
        } else if (text_[pos_ + 1] == '*') {
          const std::size_t end = text_.find("*/", pos_ + 2);
          if (end == std::string_view::npos || text_.substr(pos_, end - pos_).find('\0') != std::string_view::npos)
            return false;
          pos_ = end + 2;
        } else {
          return false;
        }
      } else {
        return true;
      }
    }
    return true;
  }

  bool Value(int depth) {
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
      case '{': return Object(depth + 1);
      case '[': return Array(depth + 1);
      case '"': return String() && builder_.string(scratch_);
      case 't': return Word("true") && builder_.boolean(true);
      case 'f': return Word("false") && builder_.boolean(false);
      case 'n': return Word("null") && builder_.null();
      default: return Number();
    }
  }

  bool Object(int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++pos_;
    builder_.start_object(0);
    if (!Space()) return false;
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return builder_.end_object();
    }
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] != '"' || !String()) return false;
      builder_.key(scratch_);
      if (!Space() || pos_ >= text_.size() || text_[pos_] != ':') return false;
      ++pos_;
      if (!Space() || !Value(depth) || !Space() || pos_ >= text_.size()) return false;
      const char c = text_[pos_++];
      if (c == '}') return builder_.end_object();
      if (c != ',' || !Space()) return false;
    }
  }

  bool Array(int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++pos_;
    builder_.start_array(0);
    if (!Space()) return false;
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return builder_.end_array();
    }
    for (;;) {
      if (!Value(depth) || !Space() || pos_ >= text_.size()) return false;
      const char c = text_[pos_++];
      if (c == ']') return builder_.end_array();
      if (c != ',' || !Space()) return false;
    }
  }

  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // The string at pos_ (its opening quote) into scratch_.
  bool String() {
    scratch_.clear();
    std::size_t run = ++pos_;  // start of the bytes not yet copied
    while (pos_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        scratch_.append(text_.data() + run, pos_ - run);
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        scratch_.append(text_.data() + run, pos_ - run);
        if (pos_ + 1 >= text_.size()) return false;
        const char e = text_[pos_ + 1];
        const char* from = "\"\\/bfnrt";
        const char* to = "\"\\/\b\f\n\r\t";
        const char* hit = std::char_traits<char>::find(from, 8, e);
        if (!hit) return false;  // \u and anything else: the library's own reading
        scratch_ += to[hit - from];
        pos_ += 2;
        run = pos_;
      } else if (c < 0x80) {
        ++pos_;
      } else if (!Utf8()) {
        return false;
      }
    }
    return false;
  }

  // One well-formed UTF-8 sequence of more than one byte at pos_, as the library accepts them.
  bool Utf8() {
    auto at = [&](std::size_t k) -> unsigned {
      return pos_ + k < text_.size() ? static_cast<unsigned char>(text_[pos_ + k]) : 0u;
    };
    auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    const unsigned c = at(0);
    std::size_t length = 0;
    if (in(c, 0xC2, 0xDF))
      length = 2;
    else if (c == 0xE0)
      length = in(at(1), 0xA0, 0xBF) ? 3 : 0;
    else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF))
      length = 3;
    else if (c == 0xED)
      length = in(at(1), 0x80, 0x9F) ? 3 : 0;
    else if (c == 0xF0)
      length = in(at(1), 0x90, 0xBF) ? 4 : 0;
    else if (in(c, 0xF1, 0xF3))
      length = 4;
    else if (c == 0xF4)
      length = in(at(1), 0x80, 0x8F) ? 4 : 0;
    if (length == 0) return false;
    for (std::size_t k = 1; k < length; ++k)
      if (!in(at(k), 0x80, 0xBF)) return false;
    pos_ += length;
    return true;
  }

  bool Digits() {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > from;
  }

  bool Number() {
    const std::size_t from = pos_;
    const bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return false;
    if (text_[pos_] == '0')
      ++pos_;
    else
      Digits();
    bool whole = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!Digits()) return false;
      whole = false;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!Digits()) return false;
      whole = false;
    }
    const char* first = text_.data() + from;
    const char* last = text_.data() + pos_;
    if (whole) {
      std::uint64_t magnitude = 0;
      const auto [end, ec] = std::from_chars(first + (negative ? 1 : 0), last, magnitude);
      if (ec != std::errc() || end != last) return false;  // past 64 bits: the library makes it a float
      if (!negative) return builder_.number_unsigned(magnitude);
      constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      if (magnitude > kMost + 1) return false;
      return builder_.number_integer(magnitude == kMost + 1 ? std::numeric_limits<std::int64_t>::min()
                                                            : -static_cast<std::int64_t>(magnitude));
    }
    // Read as the library reads it: strtod, with the locale's decimal point.
    scratch_.assign(first, last);
    std::string local = scratch_;
    if (const char point = *std::localeconv()->decimal_point; point != '.')
      std::replace(local.begin(), local.end(), '.', point);
    char* end = nullptr;
    const double value = std::strtod(local.c_str(), &end);
    if (end != local.c_str() + local.size() || !std::isfinite(value)) return false;
    return builder_.number_float(value, scratch_);
  }

  std::string_view text_;
  OrderedBuilder& builder_;
  std::size_t pos_ = 0;
  std::string scratch_;
};

template <class Json, class Builder>
bool Run(std::string_view text, Json& out, Builder& builder, JsonTextError& error) {
  BoundedSax<Json, Builder> sax(builder, text, error);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true,
                         /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    error = {"(top level)", Reason(e.what())};
  }
  if (ok && out.is_discarded()) {
    ok = false;
    error = {"(top level)", "the value was refused"};
  }
  if (!ok) out = nullptr;
  return ok;
}

}  // namespace

std::string TextPlace(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error) {
  out = nullptr;
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> builder(out, true);
  return Run(text, out, builder, error);
}

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error,
                   std::vector<JsonDuplicateKey>* duplicates) {
  out = nullptr;
  {
    OrderedBuilder builder(out, duplicates);
    if (QuickReader(text, builder).Read()) return true;
  }
  out = nullptr;
  if (duplicates) duplicates->clear();
  OrderedBuilder builder(out, duplicates);
  return Run(text, out, builder, error);
}

}  // namespace engine::content
