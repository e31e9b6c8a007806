#pragma once
// Small steps the garage components share: showing objects, the click sound, numbers and
// upgrade rows on labels, and array elements looked up with a length check.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/SceneSteps.h"

namespace engine {
class Behaviour;
class SceneObject;
class SoundClip;
class TextLabel;
}  // namespace engine

namespace game::garage {

using game::At;
using game::PlayClick;
using game::ReportShortArray;
using game::SetNumber;
using game::SetText;
using game::Show;

// Shows or hides every element of a button array.
void ShowAll(const std::vector<engine::SceneObject*>& objects, bool active);

// Plays `clip` once over whatever plays on the owner's own sound player.
void PlayOneShot(const engine::Behaviour& owner, engine::SoundClip* clip);

// "$" followed by a plain decimal integer.
void SetDollars(engine::TextLabel* label, long long value);

// The performance upgrades, in the order of their rows on the panels.
struct Upgrade {
  std::string_view name;
  std::string (*levelKey)(int bus);
  std::string (*priceKey)(int bus);
};
extern const Upgrade kUpgrades[4];
inline constexpr int kTopUpgradeLevel = 10;
inline constexpr int kUpgradePriceStep = 1000;

// The texts of an upgrade row: "Lvl 3"; "$3000", or "Max" at the top level.
std::string LevelText(int level);
std::string PriceText(int level, int price);

// A child by index, or null with one log line naming what was looked for.
engine::SceneObject* ChildAt(const engine::Behaviour& owner, engine::SceneObject* parent, std::size_t index,
                             std::string_view what);
// The text label on an object, or null with one log line.
engine::TextLabel* LabelOn(const engine::Behaviour& owner, engine::SceneObject* object, std::string_view what);

}  // namespace game::garage
