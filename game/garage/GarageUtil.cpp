/*
 * Gives the garage components small steps that tolerate gaps in the scene. ChildAt and LabelOn
 * pass a null input on silently and log one warning when they fail themselves, so lookups can be
 * nested and just the first missing link is reported. The upgrade table ties a row number to the
 * pref keys of its level and price.
 */
#include "game/garage/GarageUtil.h"

#include <charconv>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/state/Keys.h"

namespace game::garage {

// The index is also the row's child index on the panel, so kUpgrades[2] has to stay the third row.
const Upgrade kUpgrades[4] = {
    {"engine", &keys::LvlEngine, &keys::priceEngine},
    {"nitro", &keys::LvlNitro, &keys::priceNitro},
    {"handling", &keys::LvlHandle, &keys::priceHandle},
    {"speed", &keys::LvlSpeed, &keys::priceSpeed},
};

void ShowAll(const std::vector<engine::SceneObject*>& objects, bool active) {
  for (engine::SceneObject* o : objects) Show(o, active);
}

void PlayOneShot(const engine::Behaviour& owner, engine::SoundClip* clip) {
  if (!clip) return;
  if (auto* player = owner.Object().Get<engine::SoundPlayer>()) player->PlayOneShot(clip);
}

void SetDollars(engine::TextLabel* label, long long value) {
  if (!label) return;
  // 24 bytes hold the dollar sign and the longest long long, 20 characters with its minus, so
  // to_chars has room enough.
  char buffer[24] = {'$'};
  const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
  label->text.assign(buffer, result.ptr);
}

std::string LevelText(int level) { return "Lvl " + std::to_string(level); }

std::string PriceText(int level, int price) {
  // The level decides first: level 10 gives "Max" whatever price is stored, while level 3 with
  // price 4000 gives "$4000".
  if (level >= kTopUpgradeLevel) return "Max";
  return "$" + std::to_string(price);
}

engine::SceneObject* ChildAt(const engine::Behaviour& owner, engine::SceneObject* parent, std::size_t index,
                             std::string_view what) {
  if (!parent) return nullptr;
  if (index < parent->ChildCount()) return &parent->Child(index);
  owner.GetLog().Warning(owner.Object().Path() + ": " + owner.Type().name + ": " + parent->Path() + " has " +
                         std::to_string(parent->ChildCount()) + " children, child " + std::to_string(index) + " (" +
                         std::string(what) + ") is needed; step skipped");
  return nullptr;
}

engine::TextLabel* LabelOn(const engine::Behaviour& owner, engine::SceneObject* object, std::string_view what) {
  if (!object) return nullptr;
  if (auto* label = object->Get<engine::TextLabel>()) return label;
  owner.GetLog().Warning(owner.Object().Path() + ": " + owner.Type().name + ": " + object->Path() +
                         " has no text label for the " + std::string(what) + "; step skipped");
  return nullptr;
}

}  // namespace game::garage
