// The page's address is anyone's to edit: a value that does not fit is brought into range or left
// out with a note, and the game starts either way.
#include <gtest/gtest.h>

#include "backends/web/PageAddress.h"

namespace {

using backends::web::ReadAddressOptions;

TEST(PageAddress, ScaleIsBroughtIntoRangeOrLeftOut) {
  struct Case {
    const char* text;
    float scale;       // what the game draws at; 0: the quality's own
    const char* note;  // the start of the note; "" for none
  };
  for (const Case c : {Case{"0.5", 0.5f, ""}, Case{"0.75", 0.75f, ""}, Case{"1", 1, ""},
                       Case{"0.3", 0.5f, "?scale=0.3 is below 0.5; the scene is drawn at 0.5"},
                       Case{"0", 0.5f, "?scale=0 is below 0.5"}, Case{"-2", 0.5f, "?scale=-2 is below 0.5"},
                       Case{"2", 1, "?scale=2 is above 1; the scene is drawn at 1"},
                       Case{"abc", 0, "?scale=abc is not a number from 0.5 to 1"}, Case{"", 0, "?scale= is not"},
                       Case{"nan", 0, "?scale=nan is not"}, Case{"1e999", 0, "?scale=1e999 is not"},
                       Case{"0.6x", 0, "?scale=0.6x is not"}}) {
    const auto got = ReadAddressOptions({"--scale", c.text});
    EXPECT_EQ(got.scale, c.scale) << c.text;
    if (*c.note) {
      ASSERT_EQ(got.notes.size(), 1u) << c.text;
      EXPECT_EQ(got.notes[0].rfind(c.note, 0), 0u) << got.notes[0];
    } else {
      EXPECT_TRUE(got.notes.empty()) << c.text << ": " << got.notes[0];
    }
  }
}

TEST(PageAddress, OtherOptionsAreKeptOrLeftOutWithANote) {
  const auto good = ReadAddressOptions({"--quality", "low", "--load", "city", "--scale", "0.8"});
  EXPECT_EQ(good.quality, "low");
  EXPECT_EQ(good.load, "city");
  EXPECT_FLOAT_EQ(good.scale, 0.8f);
  EXPECT_TRUE(good.notes.empty());

  const auto bad = ReadAddressOptions({"--quality", "ultra", "--load", "", "--speed", "9", "--scale"});
  EXPECT_EQ(bad.quality, "");
  EXPECT_FALSE(bad.load);
  EXPECT_EQ(bad.scale, 0);
  ASSERT_EQ(bad.notes.size(), 4u);
  EXPECT_NE(bad.notes[0].find("?quality=ultra is not low, medium or high"), std::string::npos);
  EXPECT_NE(bad.notes[1].find("?load= names no scene"), std::string::npos);
  EXPECT_NE(bad.notes[2].find("--speed"), std::string::npos);
  EXPECT_NE(bad.notes[3].find("--scale has no value"), std::string::npos);
}

}  // namespace
