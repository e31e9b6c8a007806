/*
 * Runs a seven-day reward calendar on three stored values: the due time, the day number in
 * Rewardscore, and Rewards, which is 1 while a reward waits to be claimed. CheckTimer() compares
 * the due time with the clock and either counts down or advances the day and sets the waiting
 * flag. While the flag is 1, Update() shows that day's claim button, and ClaimReward() pays,
 * clears the flag, saves a new due time and starts CheckTimer() again.
 */
#include "game/frontend/Timer24hrs.h"

#include <charconv>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/DateTimeExtension.h"
#include "game/frontend/FrontendUtil.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"

namespace game {

void Timer24hrs::Describe(engine::TypeBuilder<Timer24hrs>& t) {
  t.Field("txt_timer", &Timer24hrs::txt_timer)
      .Field("txt_timer1", &Timer24hrs::txt_timer1)
      .Field("ClaimButton", &Timer24hrs::ClaimButton)
      .Field("CollectedText", &Timer24hrs::CollectedText)
      .Field("highscoretext", &Timer24hrs::highscoretext)
      .Field("Money", &Timer24hrs::Money);
  t.Op("ClaimReward", &Timer24hrs::ClaimReward);
}

int Timer24hrs::Day() const {
  // The range test is negated so that NaN also gives 0; 8 fails the range and 3.5 fails the floor
  // test.
  if (!(rewards >= 1 && rewards <= 7) || std::floor(rewards) != rewards) return 0;
  return static_cast<int>(rewards);
}

void Timer24hrs::ShowCollected() {
  for (int i = 0; static_cast<float>(i) < rewards; ++i) {
    if (static_cast<std::size_t>(i) >= CollectedText.size()) {
      ReportShortArray(*this, "CollectedText", i, CollectedText.size());
      return;
    }
    Show(CollectedText[static_cast<std::size_t>(i)], true);
  }
}

void Timer24hrs::Start() {
  auto& prefs = GetPrefs();
  rewards = prefs.GetFloat(keys::Rewardscore);
  if (rewards >= 7) {
    // The week starts over at day 1, so the next due reward is day 2.
    prefs.SetFloat(keys::Rewardscore, 1);
    rewards = prefs.GetFloat(keys::Rewardscore);
    // With the flag cleared, CheckTimer() takes its advancing branch once the time is due and goes
    // from 1 to 2.
    prefs.SetFloat(keys::Rewards, 0);
  }
  StartSequence("CheckTimer", CheckTimer());
  ShowCollected();
}

std::int64_t Timer24hrs::Remaining() {
  const engine::DateTime saved = DateTimeExtension::GetSavedDate(GetRuntime(), keys::SavedDate);
  return saved.ToSeconds() - GetRuntime().GetClock().Now().ToSeconds();
}

void Timer24hrs::CountdownText(std::int64_t seconds, char (&out)[32], std::size_t& length) {
  if (seconds < 0) seconds = 0;
  // Whole days drop out of the hours: 90061 seconds is 25 hours, 1 minute and 1 second, written
  // 1:1:1. The longest text, 23:59:59, takes 8 of the 32 characters.
  const std::int64_t parts[3] = {seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  char* p = out;
  char* const end = out + sizeof out;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) *p++ = ':';
    p = std::to_chars(p, end, parts[i]).ptr;
  }
  length = static_cast<std::size_t>(p - out);
}

engine::Sequence Timer24hrs::CheckTimer() {
  auto& prefs = GetPrefs();
  std::int64_t remaining = Remaining();
  if (remaining > 0) {
    SetText(txt_timer, kNoRewardText);
    for (int i = 0; i < 7; ++i) Show(At(*this, ClaimButton, i, "ClaimButton"), false);
    ShowCollected();
  } else {
    SetText(txt_timer, kClaimText);
    // A reward still waiting to be claimed keeps its day: the day advances once per due time.
    // "Rewards" alone tells it; "once" is the second menu's first-run flag, not the calendar's.
    if (prefs.GetFloat(keys::Rewards) != 1.0f) {
      prefs.SetFloat(keys::Rewards, 1);
      rewards = prefs.GetFloat(keys::Rewardscore) + 1;
      prefs.SetFloat(keys::Rewardscore, rewards);
    }
  }
  while (remaining > 0) {
    // Read again on each pass, so the last pass can find the time reached and write 0:0:0 before
    // the loop ends.
    remaining = Remaining();
    char text[32];
    std::size_t length = 0;
    CountdownText(remaining, text, length);
    SetText(txt_timer1, std::string_view(text, length));
    co_await engine::Wait(1);
  }
}

void Timer24hrs::Update() {
  if (GetPrefs().GetFloat(keys::Rewards) != 1.0f) return;
  const int day = Day();
  if (day == 0) return;
  const auto index = static_cast<std::size_t>(day - 1);
  // Both arrays are checked before either is indexed, and a short one is reported once, since this
  // runs every frame.
  if (index >= ClaimButton.size() || index >= CollectedText.size()) {
    if (!reportedShort_)
      ReportShortArray(*this, "ClaimButton/CollectedText", day - 1, std::min(ClaimButton.size(), CollectedText.size()));
    reportedShort_ = true;
    return;
  }
  Show(ClaimButton[index], true);
  Show(CollectedText[index], false);
}

void Timer24hrs::ClaimReward() {
  auto& prefs = GetPrefs();
  prefs.SetFloat(keys::Rewards, 0);
  if (const int day = Day(); day != 0) {
    // Days count from 1 and the table from 0: day 3 takes entry 2 and pays 4000.
    EarnCoins(prefs, kDayRewards[day - 1]);
    Show(Money, true);
  }
  SetNumber(highscoretext, prefs.GetInt(keys::coins));
  DateTimeExtension::SaveDate(prefs, GetRuntime().GetClock().Now().AddMinutes(kMinutesToNextReward), keys::SavedDate);
  // The old countdown is stopped first, so two never write the same label.
  StopAllSequences();
  StartSequence("CheckTimer", CheckTimer());
}

}  // namespace game
