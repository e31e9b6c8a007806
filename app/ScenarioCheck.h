#pragma once
// Reading a scenario file before it plays: every step and expectation checked, each problem
// with its JSON place. The runner shares the names of the kinds and the number rules.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::scenario {

using json = nlohmann::json;

// The comparisons an expectation may make, in the order the report writes them.
inline constexpr const char* kOperands[] = {"equals", "less", "greater", "between"};

// The step's or expectation's kind: the first key of its kind list it has; empty for none.
std::string StepKind(const json& step);
std::string ExpectKind(const json& expect);
// Kinds whose key is a text to count (log lines, links, calls) rather than a thing to read.
bool IsCountKind(const std::string& kind);

// Numbers the runner hands to the game as float or int must fit them.
bool IsFloat(const json& n);
bool IsInt(const json& n);
bool InRange(const json& n, double low, double high);
bool IsBehaviourRef(const json& v);  // "path:Type"
std::string Joined(const std::vector<std::string>& names);

// The scenario's JSON when it is well formed and every step is checked; otherwise nothing, with
// each place and reason printed.
std::optional<json> ReadScenario(const std::string& path, std::string_view text, std::ostream& out);

}  // namespace app::scenario
