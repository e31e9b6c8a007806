#pragma once
// Values a scenario computes rather than states: captured readings used in later expectations
// ("$coinsBefore + 500"), and the process's memory for soak runs.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A text such as "$coinsBefore + 500 - $paid": captured names and numbers joined by + and -.
struct ScenarioExpression {
  struct Term {
    bool minus = false;
    std::string name;       // a capture, or empty for a number
    nlohmann::json number;  // when name is empty
  };
  std::vector<Term> terms;
};

// Whether a text is meant as an expression: it starts with "$" and a letter.
bool LooksLikeExpression(const std::string& text);
// The expression in the text, or nothing with the reason in `why`.
std::optional<ScenarioExpression> ParseExpression(const std::string& text, std::string& why);
// A capture's name: a letter, then letters, digits and "_".
bool IsCaptureName(const std::string& name);

// The value with each expression in it (at any depth of arrays) worked out from the captures;
// nothing with the reason when a name is not captured or arithmetic meets a value that is not a
// number. A lone "$name" stands for the captured value itself, whatever it is; sums of whole
// numbers stay whole.
std::optional<nlohmann::json> ResolveExpressions(const nlohmann::json& value,
                                                 const std::map<std::string, nlohmann::json>& captures,
                                                 std::string& why);
// Every capture name the value's expressions use.
void ExpressionNames(const nlohmann::json& value, std::vector<std::string>& names);

// The process's resident memory in megabytes, where the system tells it.
std::optional<double> ResidentMegabytes();

}  // namespace app
