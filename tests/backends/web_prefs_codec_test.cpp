// The browser store's text: what it writes it reads back exactly, and anything else is refused
// (and then kept aside by the store, never lost).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "backends/web/WebPrefsCodec.h"

namespace {

using backends::web::DecodeValue;
using backends::web::EncodeValue;
using engine::PrefValue;

// Compares type and bits, because == would call 0.0f and -0.0f equal and NaN different from
// itself, which hides a lost sign or fails a correct NaN.
bool SameBits(const PrefValue& a, const PrefValue& b) {
  // A different index means a different type, so int 1 never matches 1.0f, and std::get<float>(b)
  // below cannot throw for a mismatched variant.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    // Any NaN matches any other NaN; its payload bits are not compared.
    if (std::isnan(*fa)) return std::isnan(fb);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

TEST(WebPrefsCodec, EveryValueComesBackExactly) {
  // Integers at both limits, a subnormal, the infinities and strings that look like tagged values
  // themselves: "i:12" as a string has to come back as a string, not as the number 12.
  const std::vector<PrefValue> values = {0,
                                         1,
                                         -1,
                                         120,
                                         std::numeric_limits<int>::max(),
                                         std::numeric_limits<int>::min(),
                                         0.0f,
                                         -0.0f,
                                         0.1f,
                                         1.0f / 3,
                                         -1e-38f,
                                         3.4e38f,
                                         std::numeric_limits<float>::denorm_min(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::nanf(""),
                                         std::string(),
                                         std::string("Ada"),
                                         std::string("i:12"),
                                         std::string("two\nlines, \"quotes\" and ünïcödé 🚌"),
                                         std::string("s:")};
  for (const PrefValue& v : values) {
    const std::string text = EncodeValue(v);
    const auto back = DecodeValue(text);
    // Stops the test here on a refusal, since the next line dereferences the result.
    ASSERT_TRUE(back) << text;
    EXPECT_TRUE(SameBits(*back, v)) << text;
  }
  EXPECT_EQ(EncodeValue(120), "i:120");
  EXPECT_EQ(EncodeValue(0.75f), "f:0.75");
  EXPECT_EQ(EncodeValue(std::string("Ada")), "s:Ada");
}

TEST(WebPrefsCodec, TextsItNeverWritesAreRefused) {
  // Near misses of the valid forms. The tag is lower case and needs its colon, the number must
  // fill the rest of the text with no space, plus sign or hex, and 99999999999 does not fit an
  // int. "s" is refused while "s:" is the empty string.
  for (const char* text : {"", "120", "i", "i:", "i:12a", "i: 12", "i:+12", "i:1.5", "i:99999999999", "f:", "f:abc",
                           "f:1.5x", "f: 1", "f:0x10", "f:+1", "x:1", "I:1", "s", "{\"coins\":1}"})
    EXPECT_FALSE(DecodeValue(text)) << text;
}

TEST(WebPrefsCodec, ReadsOnlyItsOwnItemsAndNamesTheBrokenOnes) {
  // Only names that start with "busline:" are read. "busline.broken:level" has a dot where the
  // colon would be, so a text already put aside is neither loaded nor reported again.
  const auto read = backends::web::ReadItems({{"busline:coins", "i:3000"},
                                              {"busline:name", "s:Ada"},
                                              {"busline:level", "garbage"},
                                              {"other-game:coins", "i:5"},
                                              {"busline.broken:level", "older garbage"}});
  EXPECT_EQ(read.values.size(), 2u);
  EXPECT_EQ(read.values.at("coins"), PrefValue(3000));
  EXPECT_EQ(read.values.at("name"), PrefValue(std::string("Ada")));
  ASSERT_EQ(read.broken.size(), 1u);
  EXPECT_EQ(read.broken[0].name, "busline:level");
  EXPECT_EQ(read.broken[0].text, "garbage");

  // An earlier broken text under the same key is never overwritten.
  std::set<std::string> taken = {"busline.broken:level"};
  auto isTaken = [&](const std::string& name) { return taken.contains(name); };
  EXPECT_EQ(backends::web::BrokenName("busline:coins", isTaken), "busline.broken:coins");
  // The plain name is taken, so numbering starts at 2 and goes up until the callback reports a
  // free name; with .2 taken as well, the result is .3.
  EXPECT_EQ(backends::web::BrokenName("busline:level", isTaken), "busline.broken:level.2");
  taken.insert("busline.broken:level.2");
  EXPECT_EQ(backends::web::BrokenName("busline:level", isTaken), "busline.broken:level.3");
}

}  // namespace
