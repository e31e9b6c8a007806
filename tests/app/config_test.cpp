// content/config.json: a broken file names its place and reason, at start and in --check-content.
#include "app/Config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ContentTools.h"
#include "engine/core/Log.h"

namespace {

class ConfigFile : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/busline-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // path is returned. A second call replaces the file.
    std::ofstream(dir_ + "/config.json") << text;
    return dir_ + "/config.json";
  }
  std::string dir_;
};

TEST_F(ConfigFile, ABrokenFileNamesItsPlaceAndReasonAndGivesTheDefaults) {
  struct Case {
    std::string text;
    std::string error;  // after "<path>: "
  };
  // In the nested case the object is the first level, so the 1000th bracket opens level 1001;
  // after the six characters before the brackets, that is column 1006.
  const Case cases[] = {
      {"// settings\n{\n  \"version\": \"1\",\n}",
       "line 4, column 1: malformed JSON: syntax error while parsing object key"},
      {"{\"ads\": {\"sim\": {\"videoSeconds\": 1e999}}}",
       "line 1, column 34: malformed JSON: number overflow parsing '1e999'"},
      {"{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
       "line 1, column 1006: malformed JSON: values are nested more than 1000 deep"},
      {"[1, 2]", "(top level): expected an object of settings, found array"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    std::string error;
    const app::Config config = app::ReadConfig(path, error);
    // Searching back from position 0 matches only at the start, so further parser detail after the
    // expected text is allowed.
    EXPECT_EQ(error.rfind(path + ": " + c.error, 0), 0u) << error;
    EXPECT_EQ(config.packageId, "com.busline.citybus");
    EXPECT_TRUE(config.settings.empty());
  }
  std::string error;
  const app::Config config = app::ReadConfig(Write("{\"packageId\": \"x.y\", \"links\": {\"rate\": \"r\"}}"), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(config.packageId, "x.y");
  EXPECT_EQ(config.Get("links.rate"), "r");
}

TEST_F(ConfigFile, CheckContentChecksTheConfiguration) {
  const std::string path = Write("{\n  \"version\": 1 2\n}");
  std::ostringstream out;
  // The folder holds nothing but the broken file, so the result alone could come from another
  // complaint; the text below pins it to the stray 2 at column 16.
  EXPECT_NE(app::CheckContent(dir_, {}, out), 0);
  EXPECT_NE(out.str().find(path + ": line 2, column 16: malformed JSON: syntax error while parsing object"),
            std::string::npos)
      << out.str();
}

}  // namespace
