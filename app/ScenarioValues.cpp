/*
 * Works out texts that add and subtract captured readings and numbers. ParseExpression turns a
 * text into signed terms without knowing any values; ResolveExpressions looks the names up in the
 * captures and does the sum, while ExpressionNames uses the same parse to list names only.
 * Failures come back as an empty optional with the reason in `why`. The memory reading at the end
 * stands apart from this.
 */
#include "app/ScenarioValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace app {

namespace {

using json = nlohmann::json;

// The cast matters: isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void SkipSpaces(const std::string& text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}

}  // namespace

bool IsCaptureName(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!NameChar(c)) return false;
  return true;
}

// "$5" or a lone "$" fails this test, so such a text stays an ordinary string.
bool LooksLikeExpression(const std::string& text) {
  return text.size() >= 2 && text[0] == '$' && std::isalpha(static_cast<unsigned char>(text[1]));
}

// Each turn of the loop reads one term, then the sign for the next. "$a + 500 - 20" gives a, 500
// and 20, with minus set on the last alone.
std::optional<ScenarioExpression> ParseExpression(const std::string& text, std::string& why) {
  ScenarioExpression out;
  std::size_t i = 0;
  bool minus = false;
  for (;;) {
    SkipSpaces(text, i);
    ScenarioExpression::Term term;
    term.minus = minus;
    if (i < text.size() && text[i] == '$') {
      const std::size_t start = ++i;
      while (i < text.size() && NameChar(text[i])) ++i;
      term.name = text.substr(start, i - start);
      if (!IsCaptureName(term.name)) {
        why = "\"" + text + "\": \"$\" needs a capture's name after it";
        return std::nullopt;
      }
    } else {
      const std::size_t start = i;
      while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
      const std::string digits = text.substr(start, i - start);
      const bool whole = digits.find('.') == std::string::npos;
      // Fifteen characters at most keep stoll within long long. ".5", "5." and "1.2.3" are
      // refused, and so is a missing term, as after the last sign in "$a +".
      if (digits.empty() || digits.front() == '.' || digits.back() == '.' ||
          std::count(digits.begin(), digits.end(), '.') > 1 || digits.size() > 15) {
        why = "\"" + text + "\": expected a number or \"$name\" at character " + std::to_string(start + 1);
        return std::nullopt;
      }
      // "500" becomes an integer and "500.0" a double, which later decides whether the sum stays
      // whole.
      term.number = whole ? json(std::stoll(digits)) : json(std::stod(digits));
    }
    out.terms.push_back(std::move(term));
    SkipSpaces(text, i);
    if (i == text.size()) return out;
    if (text[i] != '+' && text[i] != '-') {
      why = "\"" + text + "\": expected + or - at character " + std::to_string(i + 1);
      return std::nullopt;
    }
    minus = text[i] == '-';
    ++i;
  }
}

// Arrays are rebuilt item by item, and one failing item fails the whole array. Objects are
// returned as they are, without looking inside.
std::optional<json> ResolveExpressions(const json& value, const std::map<std::string, json>& captures,
                                       std::string& why) {
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) {
      auto resolved = ResolveExpressions(item, captures, why);
      if (!resolved) return std::nullopt;
      out.push_back(std::move(*resolved));
    }
    return out;
  }
  if (!value.is_string() || !LooksLikeExpression(value.get<std::string>())) return value;
  auto expression = ParseExpression(value.get<std::string>(), why);
  if (!expression) return std::nullopt;
  std::vector<json> operands;
  for (const auto& term : expression->terms) {
    if (term.name.empty()) {
      operands.push_back(term.number);
      continue;
    }
    auto it = captures.find(term.name);
    if (it == captures.end()) {
      why = "nothing was captured as \"" + term.name + "\"";
      return std::nullopt;
    }
    operands.push_back(it->second);
  }
  // Returned before the number check, so a lone name may stand for a string or an array.
  if (operands.size() == 1 && !expression->terms[0].minus) return operands[0];
  bool whole = true;
  long long wholeSum = 0;
  double sum = 0;
  // Both sums run side by side because a fraction may come late. With a = 120, "$a + 500 - 20"
  // gives the integer 600; "$a + 0.5" clears `whole` and gives 120.5.
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const json& v = operands[i];
    if (!v.is_number()) {
      why = "\"" + value.get<std::string>() +
            "\": " + (expression->terms[i].name.empty() ? "a term" : "$" + expression->terms[i].name) + " is " +
            v.dump() + ", not a number";
      return std::nullopt;
    }
    const double sign = expression->terms[i].minus ? -1.0 : 1.0;
    if (v.is_number_integer())
      wholeSum += static_cast<long long>(sign) * v.get<long long>();
    else
      whole = false;
    sum += sign * v.get<double>();
  }
  return whole ? json(wholeSum) : json(sum);
}

// Appends to `names` without clearing it, and keeps duplicates. A text that does not parse adds
// nothing and its reason is dropped.
void ExpressionNames(const json& value, std::vector<std::string>& names) {
  if (value.is_array()) {
    for (const json& item : value) ExpressionNames(item, names);
    return;
  }
  if (!value.is_string() || !LooksLikeExpression(value.get<std::string>())) return;
  std::string why;
  if (auto expression = ParseExpression(value.get<std::string>(), why))
    for (const auto& term : expression->terms)
      if (!term.name.empty()) names.push_back(term.name);
}

std::optional<double> ResidentMegabytes() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The first two fields count pages, not bytes: 25600 resident pages of 4096 bytes make 100
  // megabytes.
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  if (statm >> size >> resident)
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
  return std::nullopt;
}

}  // namespace app
