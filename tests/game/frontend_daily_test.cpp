// The daily reward: the claimable day across simulated clock changes, the countdown text, the
// stored date's form, the week reset, and the second menu's bonus kept apart from the calendar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/DateTimeExtension.h"
#include "game/frontend/MenuScene.h"
#include "game/frontend/Timer24hrs.h"
#include "game/state/Keys.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Runs the reward panel against the harness's clock and stored preferences, both of which outlast
// a scene load. A day is played as Open, ClaimReward, Clock().Advance and Open again, because the
// claimable day moves on only when the panel starts, not while its countdown runs. The stored
// values carry the state between starts: Rewardscore is the day, Rewards is 1 while a claim is
// open, and SavedDate is the next due time. The clock moves only through Advance; stepping frames
// runs the countdown sequence but leaves the date alone.
std::string Countdown(std::int64_t seconds) {
  char text[32];
  std::size_t length = 0;
  Timer24hrs::CountdownText(seconds, text, length);
  return std::string(text, length);
}

TEST(DailyReward, CountdownHasNoLeadingZerosAndHoursWithinTheDay) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Thirty hours are 108000 s, and taking off a whole day of 86400 leaves 21600, shown as 6:0:0.
  // By the same rule exactly one day reads as zero, and a negative rest is held at zero.
  const Case cases[] = {{23 * 3600 + 5 * 60 + 9, "23:5:9"},
                        {86399, "23:59:59"},
                        {86400, "0:0:0"},
                        {30 * 3600, "6:0:0"},
                        {59, "0:0:59"},
                        {0, "0:0:0"},
                        {-5, "0:0:0"}};
  for (const Case& c : cases) EXPECT_EQ(Countdown(c.seconds), c.text) << c.seconds;
}

TEST(DailyReward, SavedDateIsTheInvariantFormAndAnUnreadableValueCountsAsNow) {
  Harness h;
  // Month, day and time are different single digits, so the stored text shows both the zero
  // padding and that the month comes before the day.
  const engine::DateTime when{2026, 3, 4, 5, 6, 7};
  DateTimeExtension::SaveDate(h.Prefs(), when, keys::SavedDate);
  EXPECT_EQ(h.Prefs().GetString(keys::SavedDate), "03/04/2026 05:06:07");
  EXPECT_EQ(DateTimeExtension::GetSavedDate(h.Rt(), keys::SavedDate), when);

  // Reading a well-formed date logs nothing, so the count of 4 further down belongs to the four
  // bad texts alone.
  EXPECT_FALSE(h.Log().Contains("counts as now"));
  for (const char* text : {"4.3.2026 05:06:07", "13/04/2026 05:06:07", "", "garbage"}) {
    h.Prefs().SetString(keys::SavedDate, text);
    EXPECT_EQ(DateTimeExtension::GetSavedDate(h.Rt(), keys::SavedDate), h.Clock().Now()) << text;
  }
  EXPECT_EQ(h.Log().Count("counts as now"), 4u);
  h.Prefs().SetInt(keys::SavedDate, 5);  // another type reads as no text
  EXPECT_EQ(DateTimeExtension::GetSavedDate(h.Rt(), keys::SavedDate), h.Clock().Now());
  EXPECT_EQ(DateTimeExtension::GetSavedDate(h.Rt(), "never-written"), h.Clock().Now());
}

// The reward panel as a scene, so each test can start it again.
class DailyTest : public ::testing::Test {
protected:
  // Only defines the scene. The timer pointer stays null until Open builds the panel, and a later
  // Open points it at the new one, so a test must not keep the old pointer.
  void SetUp() override {
    h.DefineScene("Rewards", [this](engine::Scene& scene) {
      auto& t = scene.CreateObject("Timer").Add<Timer24hrs>();
      t.txt_timer = &scene.CreateObject("Status").Add<engine::TextLabel>();
      t.txt_timer1 = &scene.CreateObject("Countdown").Add<engine::TextLabel>();
      t.highscoretext = &scene.CreateObject("Coins").Add<engine::TextLabel>();
      t.Money = &scene.CreateObject("Money");
      t.Money->SetActive(false);
      // Index 0 stands for day 1, in the buttons and in the collected marks alike.
      for (int i = 0; i < 7; ++i) {
        t.ClaimButton.push_back(&scene.CreateObject("Claim" + std::to_string(i)));
        t.CollectedText.push_back(&scene.CreateObject("Collected" + std::to_string(i)));
        t.ClaimButton.back()->SetActive(false);
        t.CollectedText.back()->SetActive(false);
      }
      timer = &t;
    });
  }
  // Starts the panel and runs its first frame and the next (claim buttons show per frame).
  void Open() {
    h.Load("Rewards");
    h.Frames(2);
  }
  float Day() { return h.Prefs().GetFloat(keys::Rewardscore); }
  int Coins() { return h.Prefs().GetInt(keys::coins); }
  std::string Status() { return timer->txt_timer->text; }
  // Gives one digit per day with day 1 on the left, so "0100000" means that only day 2 can be
  // claimed.
  std::string Claims() {
    std::string s;
    for (auto* o : timer->ClaimButton) s += o->ActiveSelf() ? '1' : '0';
    return s;
  }
  std::string Collected() {
    std::string s;
    for (auto* o : timer->CollectedText) s += o->ActiveSelf() ? '1' : '0';
    return s;
  }

  Harness h;
  Timer24hrs* timer = nullptr;
};

// With no date stored the due time counts as now, so the first start already moves the day from 0
// to 1.
TEST_F(DailyTest, AFreshStoreMakesDayOneClaimableAtOnce) {
  Open();
  EXPECT_EQ(Status(), "Claim Your Reward!!");
  EXPECT_EQ(Day(), 1.0f);
  EXPECT_EQ(h.Prefs().GetFloat(keys::Rewards), 1.0f);
  EXPECT_EQ(h.Prefs().GetInt(keys::once), 0);  // the second menu's bonus is still to come
  EXPECT_EQ(Claims(), "1000000");
}

TEST_F(DailyTest, ClaimingPaysStoresTheNextDueTimeAndStartsTheCountdown) {
  Open();
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 2500);
  EXPECT_EQ(timer->highscoretext->text, "2500");
  EXPECT_TRUE(timer->Money->ActiveSelf());
  EXPECT_EQ(h.Prefs().GetString(keys::SavedDate), "12/23/2026 12:00:00");  // the harness clock plus 24 hours
  EXPECT_EQ(h.Prefs().GetFloat(keys::Rewards), 0.0f);
  EXPECT_EQ(Status(), "No Reward Yet!!");
  EXPECT_EQ(Claims(), "0000000");
  EXPECT_EQ(Collected(), "1000000");
  EXPECT_EQ(timer->RunningSequences("CheckTimer"), 1);
  h.Clock().Advance(1);
  h.Seconds(1.05);
  EXPECT_EQ(timer->txt_timer1->text, "23:59:59");
  // This takes 3661 s from the 86399 left: 82738 s are 22 hours, 58 minutes and 58 seconds.
  h.Clock().Advance(3600 + 60 + 1);
  h.Seconds(1.0);
  EXPECT_EQ(timer->txt_timer1->text, "22:58:58");
}

TEST_F(DailyTest, TheNextDayIsClaimableAfterTwentyFourHoursNotBefore) {
  Open();
  timer->ClaimReward();
  // One hour short of the due time, a new start must change neither the day nor the buttons.
  h.Clock().Advance(23 * 3600);
  Open();
  EXPECT_EQ(Status(), "No Reward Yet!!");
  EXPECT_EQ(timer->txt_timer1->text, "1:0:0");
  EXPECT_EQ(Day(), 1.0f);
  EXPECT_EQ(Claims(), "0000000");
  h.Clock().Advance(2 * 3600);  // 25 hours after the claim
  Open();
  EXPECT_EQ(Status(), "Claim Your Reward!!");
  EXPECT_EQ(Day(), 2.0f);
  EXPECT_EQ(Claims(), "0100000");
  EXPECT_EQ(Collected(), "1000000");
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 2500 + 3500);
}

// A reward still waiting to be claimed stops further starts from raising the day. After the claim,
// three days away still raise it by one only, from 1 to 2.
TEST_F(DailyTest, StartingTwiceAfterTheDueTimeWithoutClaimingAdvancesOnce) {
  Open();
  Open();
  Open();
  EXPECT_EQ(Day(), 1.0f);
  timer->ClaimReward();
  h.Clock().Advance(3 * 86400);
  Open();
  Open();
  EXPECT_EQ(Day(), 2.0f);
  EXPECT_EQ(Claims(), "0100000");
}

TEST_F(DailyTest, AClockSetBackShowsTheHoursWithinTheDay) {
  Open();
  timer->ClaimReward();
  h.Clock().Advance(-6 * 3600);  // 30 hours left
  Open();
  EXPECT_EQ(Status(), "No Reward Yet!!");
  EXPECT_EQ(timer->txt_timer1->text, "6:0:0");
  // A clock set forward makes the reward claimable at the next start.
  h.Clock().Advance(31 * 3600);
  // The clock went back 6 hours and then forward 31, so it stands 25 hours after the claim, one
  // hour past the due time.
  Open();
  EXPECT_EQ(Status(), "Claim Your Reward!!");
}

TEST_F(DailyTest, ACountdownThatRunsOutStopsAtZeroAndKeepsItsStatusUntilTheNextStart) {
  Open();
  timer->ClaimReward();
  h.Clock().Advance(86400 - 2);
  h.Seconds(1.05);
  EXPECT_EQ(timer->txt_timer1->text, "0:0:2");
  // Only 2 seconds were left, so the due time is now 58 seconds past. The text is held at zero,
  // the sequence ends, and the status and the day wait for the next Open.
  h.Clock().Advance(60);
  h.Seconds(3);
  EXPECT_EQ(timer->txt_timer1->text, "0:0:0");
  EXPECT_EQ(timer->RunningSequences("CheckTimer"), 0);
  EXPECT_EQ(Status(), "No Reward Yet!!");
  EXPECT_EQ(Day(), 1.0f);
  Open();
  EXPECT_EQ(Status(), "Claim Your Reward!!");
  EXPECT_EQ(Day(), 2.0f);
}

TEST_F(DailyTest, AfterDaySevenTheWeekStartsOverAtDayTwo) {
  struct Case {
    const char* what;
    bool claimed;
  };
  for (const Case& c : {Case{"day 7 claimed", true}, Case{"day 7 dropped unclaimed", false}}) {
    SCOPED_TRACE(c.what);
    // Sets up day 6 as claimed and due a second ago, so the next Open lands on day 7. The date is
    // taken from the current clock because the first case moves it on by a day.
    h.Prefs().SetFloat(keys::Rewardscore, 6);
    h.Prefs().SetFloat(keys::Rewards, 0);
    h.Prefs().SetString(keys::SavedDate, h.Clock().Now().AddSeconds(-1).ToInvariant());
    Open();
    ASSERT_EQ(Day(), 7.0f);
    EXPECT_EQ(Claims(), "0000001");
    const int before = Coins();
    if (c.claimed) {
      timer->ClaimReward();
      EXPECT_EQ(Coins(), before + 10000);
      h.Clock().Advance(86400);
    }
    Open();  // the reset to day 1, and the due time has passed: day 2
    EXPECT_EQ(Day(), 2.0f);
    EXPECT_EQ(h.Prefs().GetFloat(keys::Rewards), 1.0f);
    EXPECT_EQ(Claims(), "0100000");
    // The balance is read again here, since the two cases reach this point with different amounts.
    const int ready = Coins();
    timer->ClaimReward();
    EXPECT_EQ(Coins(), ready + 3500);
  }
}

// A stored 9 lies past the week and goes back to day 1. The due time is still an hour away, so the
// step on to day 2 does not follow.
TEST_F(DailyTest, AWeekResetStoresOneAndClearsTheFlagsEvenBeforeTheDueTime) {
  h.Prefs().SetFloat(keys::Rewardscore, 9);
  h.Prefs().SetFloat(keys::Rewards, 1);
  h.Prefs().SetString(keys::SavedDate, h.Clock().Now().AddSeconds(3600).ToInvariant());
  Open();
  EXPECT_EQ(Day(), 1.0f);
  EXPECT_EQ(h.Prefs().GetFloat(keys::Rewards), 0.0f);
  EXPECT_EQ(Status(), "No Reward Yet!!");
  EXPECT_EQ(Collected(), "1000000");
}

// The unreadable date counts as already due, so day 3 moves on to day 4, which pays 5500.
TEST_F(DailyTest, AnUnreadableSavedDateCountsAsNowIsLoggedAndThePanelGoesOn) {
  h.Prefs().SetFloat(keys::Rewardscore, 3);
  h.Prefs().SetString(keys::SavedDate, "23.12.2026 12:00:00");
  Open();
  EXPECT_TRUE(h.Log().Contains("counts as now"));
  EXPECT_EQ(Status(), "Claim Your Reward!!");
  EXPECT_EQ(Day(), 4.0f);
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 5500);
  EXPECT_EQ(h.Prefs().GetString(keys::SavedDate), "12/23/2026 12:00:00");  // rewritten in the readable form
}

TEST_F(DailyTest, ADayBeyondTheTableShowsNothingAndPaysNothing) {
  Open();
  // The value 2.5 equals no day number, so no button and no payment match it. Rewards is set to 1
  // so that the day alone is what prevents the claim.
  timer->rewards = 2.5f;
  h.Prefs().SetFloat(keys::Rewards, 1);
  // Open has already shown the button of day 1, so the buttons are hidden to see what the next
  // frame shows by itself.
  for (auto* o : timer->ClaimButton) o->SetActive(false);
  h.Frame();
  EXPECT_EQ(Claims(), "0000000");
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(timer->Money->ActiveSelf());
}

// The second menu's first-run bonus and the calendar keep apart: opening the second menu between
// claims neither stops the next day nor pays its bonus again after a claim.
TEST_F(DailyTest, TheSecondMenuAndTheCalendarEachPayOnce) {
  h.DefineScene("Menu", [](engine::Scene& scene) { scene.CreateObject("Menu").Add<MenuScene>(); });
  // One frame is enough for the menu to start and pay its bonus, as the 5000 added after the first
  // call shows.
  auto openMenu = [&] {
    h.Load("Menu");
    h.Frame();
  };
  Open();
  EXPECT_EQ(Claims(), "1000000");
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 2500);
  openMenu();
  EXPECT_EQ(Coins(), 2500 + 5000);
  for (int day = 2; day <= 4; ++day) {
    SCOPED_TRACE(day);
    // Exactly 24 hours after the claim the clock equals the stored due time, which already counts
    // as reached.
    h.Clock().Advance(86400);
    Open();
    EXPECT_EQ(Day(), static_cast<float>(day));
    EXPECT_EQ(Claims()[static_cast<std::size_t>(day - 1)], '1');
    const int before = Coins();
    timer->ClaimReward();
    // The reward table starts at index 0, so day 4 reads entry 3.
    EXPECT_EQ(Coins(), before + Timer24hrs::kDayRewards[day - 1]);
    openMenu();
    EXPECT_EQ(Coins(), before + Timer24hrs::kDayRewards[day - 1]);  // no second bonus
  }
}

// A save where the second menu set "once" after a claim, as older saves hold: the calendar
// is not locked, and the day advances once.
TEST_F(DailyTest, AStoreWhoseOnceWasTakenByTheSecondMenuStillAdvances) {
  h.Prefs().SetFloat(keys::Rewardscore, 3);
  h.Prefs().SetFloat(keys::Rewards, 0);
  h.Prefs().SetInt(keys::once, 1);
  h.Prefs().SetString(keys::SavedDate, h.Clock().Now().AddSeconds(-1).ToInvariant());
  Open();
  Open();
  EXPECT_EQ(Day(), 4.0f);
  EXPECT_EQ(Claims(), "0001000");
  timer->ClaimReward();
  EXPECT_EQ(Coins(), 5500);
  EXPECT_EQ(h.Prefs().GetInt(keys::once), 1);  // the second menu's flag is left as it was
}

}  // namespace
}  // namespace game
