// Captured values in scenario expectations: "$coinsBefore + 500" and its kin.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScenarioValues.h"

namespace {

using json = nlohmann::json;

// The first two tests share these values. They mix whole, fractional, text and array captures, so
// that sums, lone captures and type errors have something fitting to draw on.
const std::map<std::string, json> kCaptures = {
    {"coins", 5000}, {"paid", 120}, {"exposure", 0.75}, {"name", "Blue Line"}, {"pos", json::array({1, 2, 3})}};

TEST(ScenarioValues, SumsOfCapturesAndNumbers) {
  struct Case {
    json written;
    json expected;
  };
  const Case cases[] = {
      {"$coins + 500", 5500},
      {"$coins - $paid + 20", 4900},
      {"$coins+500", 5500},
      {"$exposure - 0.5", 0.25},
      {"$coins + 0.5", 5000.5},
      {"$name", "Blue Line"},  // a lone capture is the value itself
      {"$pos", json::array({1, 2, 3})},
      {json::array({"$coins + 1", "$coins + 2"}), json::array({5001, 5002})},
      {"5 coins", "5 coins"},  // not an expression: "$" and a letter start one
      {"$5", "$5"},
      {7, 7},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto resolved = app::ResolveExpressions(c.written, kCaptures, why);
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(resolved.has_value()) << c.written << ": " << why;
    EXPECT_EQ(*resolved, c.expected) << c.written;
    // json compares 5500 and 5500.0 as equal, so the check above would let a whole sum that had
    // turned into a float pass. The type check tells them apart: 5000 + 500 must stay an integer,
    // while 5000 + 0.5 gives the float 5000.5.
    EXPECT_EQ(resolved->is_number_integer(), c.expected.is_number_integer())
        << c.written << " keeps whole numbers whole";
  }
}

TEST(ScenarioValues, ExpressionsThatDoNotWorkOutSayWhy) {
  struct Case {
    std::string written;
    std::string why;
  };
  // Positions in the messages count from 1: in "$coins + + 1" the second plus is character 10.
  const Case cases[] = {
      {"$missing + 1", "nothing was captured as \"missing\""},
      {"$name + 1", "$name is \"Blue Line\", not a number"},
      {"$coins + + 1", "expected a number or \"$name\" at character 10"},
      {"$coins * 2", "expected + or - at character 8"},
      {"$coins + 1.2.3", "expected a number"},
      {"$coins + $", "\"$\" needs a capture's name after it"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(app::ResolveExpressions(c.written, kCaptures, why).has_value()) << c.written;
    // Only a part of the message is looked for, so the words around it may change freely.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.written << ": " << why;
  }
}

TEST(ScenarioValues, NamesUsedAndNamesAllowed) {
  std::vector<std::string> names;
  app::ExpressionNames(json::array({"$a + $b - 1", 3, "plain", "$c"}), names);
  // Names come in reading order; the number and the text without "$" add none.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(app::IsCaptureName("coinsBefore_2"));
  for (const char* bad : {"", "2coins", "coins before", "_x"}) EXPECT_FALSE(app::IsCaptureName(bad)) << bad;
}

}  // namespace
