#pragma once
// Small steps the garage components share: showing objects, the click sound, numbers and
// upgrade rows on labels, and array elements looked up with a length check.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class SceneObject;
class SoundClip;
class TextLabel;
}  // namespace engine

namespace game::garage {

// Null objects are left alone: scene data that leaves a reference empty only loses that step.
void Show(engine::SceneObject* object, bool active);
// Shows or hides every element of a button array.
void ShowAll(const std::vector<engine::SceneObject*>& objects, bool active);

// Plays the sound player on `soundObject` (the garage's click sound); nothing when there is none.
void PlayClick(engine::SceneObject* soundObject);
// Plays `clip` once over whatever plays on the owner's own sound player.
void PlayOneShot(const engine::Behaviour& owner, engine::SoundClip* clip);

void SetText(engine::TextLabel* label, std::string_view text);
// A plain decimal integer, written without building a new string (the store's balance is
// refreshed from the frame loop).
void SetNumber(engine::TextLabel* label, long long value);
// "$" followed by a plain decimal integer.
void SetDollars(engine::TextLabel* label, long long value);

// Logs that a scene-data array is too short for an index the component uses.
void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size);

// Element `index`, or null with one log line when the array is too short or the index negative.
template <class T>
T* At(const engine::Behaviour& owner, const std::vector<T*>& items, long long index, std::string_view arrayName) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    ReportShortArray(owner, arrayName, index, items.size());
    return nullptr;
  }
  return items[static_cast<std::size_t>(index)];
}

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
