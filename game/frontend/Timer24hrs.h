#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class TextLabel;
}

namespace game {

// The seven-day reward calendar: a reward becomes claimable 24 hours after the last claim,
// paying by day number; a countdown shows the time left.
class Timer24hrs : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Timer24hrs";
  static void Describe(engine::TypeBuilder<Timer24hrs>& t);

  static constexpr int kDayRewards[7] = {2500, 3500, 4000, 5500, 6950, 7900, 10000};
  static constexpr long long kMinutesToNextReward = 1440;
  static constexpr std::string_view kNoRewardText = "No Reward Yet!!";
  static constexpr std::string_view kClaimText = "Claim Your Reward!!";

  void Start() override;
  void Update() override;

  void ClaimReward();

  engine::TextLabel* txt_timer = nullptr;
  engine::TextLabel* txt_timer1 = nullptr;
  std::vector<engine::SceneObject*> ClaimButton;
  std::vector<engine::SceneObject*> CollectedText;
  engine::TextLabel* highscoretext = nullptr;
  engine::SceneObject* Money = nullptr;

  // The current day number, a copy of "Rewardscore"; not scene data.
  float rewards = 0;

  // "H:M:S" without leading zeros, hours within the day; a time already past shows 0:0:0.
  static void CountdownText(std::int64_t seconds, char (&out)[32], std::size_t& length);

private:
  engine::Sequence CheckTimer();
  std::int64_t Remaining();
  void ShowCollected();
  // The day a whole-number `rewards` names, 1 to 7, or 0.
  int Day() const;

  bool reportedShort_ = false;
};

}  // namespace game
