/*
 * Runs the option parsers over a table of texts, then tries the store path check on real paths in
 * a scratch directory. A refusal has to come with a message, and the number test also pins how
 * that message begins.
 */
#include "app/Options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

TEST(Options, NumbersAreReadStrictlyWithinTheirRange) {
  struct Case {
    const char* text;
    bool whole;  // read as a whole number from 0 to 4294967295, else as a number from 0 to 1000
    bool ok;
    double value;
  };
  // The same text can differ by kind: 2.5 fails as a whole number and passes as a number. 1e2
  // would be 100, inside the range, yet is refused, so the spelling counts as well as the value.
  const Case cases[] = {
      {"0", true, true, 0},
      {"4294967295", true, true, 4294967295.0},
      {"4294967296", true, false, 0},
      {"2.5", true, false, 0},
      {"0x10", true, false, 0},
      {"1e3", true, false, 0},
      {"+3", true, false, 0},
      {"-1", true, false, 0},
      {"", true, false, 0},
      {" 3", true, false, 0},
      {"99999999999999999999", true, false, 0},
      {"2.5", false, true, 2.5},
      {"1000", false, true, 1000},
      {"nan", false, false, 0},
      {"inf", false, false, 0},
      {"1e300", false, false, 0},
      {"1e2", false, false, 0},
      {"0x10", false, false, 0},
      {"1000.5", false, false, 0},
      {".5", false, false, 0},
      {"5.", false, false, 0},
      {"-0.5", false, false, 0},
      {"1.2.3", false, false, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    // Both start at -1, outside either range, so a parser that returns true without storing a
    // result fails the value comparison.
    long long whole = -1;
    double number = -1;
    const bool ok = c.whole ? app::ParseWholeOption("--seed", c.text, 0, 4294967295, whole, why)
                            : app::ParseNumberOption("--seconds", c.text, 0, 1000, number, why);
    ASSERT_EQ(ok, c.ok) << c.text;
    // On refusal, rfind from position 0 can match only at the start, so the message may go on
    // after the expected text.
    if (ok)
      EXPECT_EQ(c.whole ? static_cast<double>(whole) : number, c.value) << c.text;
    else
      EXPECT_EQ(why.rfind(c.whole ? "--seed needs a whole number from 0 to 4294967295"
                                  : "--seconds needs a number from 0 to 1000",
                          0),
                0u)
          << why;
  }
}

TEST(Options, AStoreIsARegularFileOrNothingYet) {
  char pattern[] = "/tmp/busline-options-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/prefs.db") << "";
  std::string why;
  EXPECT_TRUE(app::CheckPrefsPath(dir + "/prefs.db", why));
  // The directory "new" does not exist yet, and the path is still accepted.
  EXPECT_TRUE(app::CheckPrefsPath(dir + "/new/prefs.db", why));
  for (const std::string& bad : {std::string(), std::string("/dev/null"), dir}) {
    EXPECT_FALSE(app::CheckPrefsPath(bad, why)) << bad;
    EXPECT_FALSE(why.empty());
  }
  std::filesystem::remove_all(dir);
}
