/*
 * Pins down random ranges, link opening and calendar arithmetic through the engine's public calls.
 * Each test builds its own objects, so no state passes between them and they can run in any order.
 * The link test replaces the system opener with a callback that records each URL it is handed, so
 * nothing is really opened. A failed parse shows as an empty optional, and an oversized date step
 * as the nearest end of the calendar.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Links.h"

TEST(Random, IntRangesExcludeTheTopFloatRangesIncludeBothEnds) {
  engine::Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(100, 105);
    ASSERT_GE(v, 100);
    ASSERT_LT(v, 105);
    seen.insert(v);
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // Five values are possible, 100 to 104, and 2000 draws from a fixed seed must meet them all, so
  // a range that never gave its last value would fail here.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its bottom";
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);

  engine::Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "one seed, one sequence";
}

TEST(Links, OnlyWebLinksReachTheOpenerAsOneArgument) {
  engine::Log log;
  std::vector<std::string> handed;
  engine::Links links(log, [&](const std::string& url) {
    handed.push_back(url);
    return true;
  });
  EXPECT_TRUE(links.Open("https://example.org/rate?id=com.busline&x=1;y"));
  EXPECT_TRUE(links.Open("HTTP://example.org"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://a b",
                          "https://", "xdg-open; rm -rf /", "-https://x"}) {
    EXPECT_FALSE(links.Open(bad)) << bad;
  }
  EXPECT_FALSE(links.Open("")) << "an unset link opens nothing";
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/rate?id=com.busline&x=1;y", "HTTP://example.org"}));
  // The loop makes seven refusals; the empty link after it returns false without adding an eighth.
  EXPECT_EQ(log.Count("link refused"), 7u);
  EXPECT_FALSE(log.Contains("\"\"")) << "the empty link is not an error";
}

TEST(DateTime, InvariantFormRoundTripsAndRejectsBadText) {
  engine::DateTime t{2026, 2, 28, 23, 59, 30};
  EXPECT_EQ(t.ToInvariant(), "02/28/2026 23:59:30");
  EXPECT_EQ(engine::DateTime::ParseInvariant("02/28/2026 23:59:30"), t);
  EXPECT_EQ(t.AddMinutes(1440).ToInvariant(), "03/01/2026 23:59:30");
  EXPECT_EQ((engine::DateTime{2028, 2, 28, 12, 0, 0}.AddMinutes(1440).day), 29) << "leap year";
  EXPECT_EQ(t.AddSeconds(-t.ToSeconds()), (engine::DateTime{1970, 1, 1, 0, 0, 0}));
  for (const char* bad : {"", "2/28/2026 23:59:30", "13/01/2026 00:00:00", "02/30/2026 00:00:00", "02/28/2026 24:00:00",
                          "02/28/2026 23:59:30 ", "garbage"}) {
    EXPECT_FALSE(engine::DateTime::ParseInvariant(bad).has_value()) << bad;
  }
  EXPECT_EQ(engine::DateTime::ParseIso("2026-12-22 08:05:00"), (engine::DateTime{2026, 12, 22, 8, 5, 0}));
}

TEST(DateTime, HugeStepsStopAtTheCalendarsEnds) {
  const engine::DateTime t{2026, 1, 1, 12, 0, 0};
  const engine::DateTime last{9999, 12, 31, 23, 59, 59}, first{1, 1, 1, 0, 0, 0};
  // Added plainly to the seconds of 2026, both steps would pass the 64-bit maximum, so the limit
  // has to be applied before the sum overflows.
  for (std::int64_t step : {std::int64_t{9223372036854775000}, std::numeric_limits<std::int64_t>::max()})
    EXPECT_EQ(t.AddSeconds(step), last) << step;
  EXPECT_EQ(t.AddSeconds(std::numeric_limits<std::int64_t>::min()), first);
  EXPECT_EQ(last.AddSeconds(1), last);
  EXPECT_EQ(engine::DateTime::FromSeconds(std::numeric_limits<std::int64_t>::min()), first);
}
