/*
 * Wraps common scene steps in null checks, so a component can pass a reference the scene left
 * empty and carry on with its next step. Text goes into the label's existing string, and a short
 * array is reported in the owner's log with its path, type and array name.
 */
#include "game/SceneSteps.h"

#include <charconv>
#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"

namespace game {

void Show(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(engine::TextLabel* label, std::string_view text) {
  if (label) label->text.assign(text);
}

void SetNumber(engine::TextLabel* label, long long value) {
  if (!label) return;
  // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough; to_chars
  // writes no terminator, and end marks the length.
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  label->text.assign(buffer, ec == std::errc() ? end : buffer);
}

void PlayClick(engine::SceneObject* soundObject) {
  if (!soundObject) return;
  if (auto* player = soundObject->Get<engine::SoundPlayer>()) player->Play();
}

void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size) {
  owner.GetLog().Warning(owner.Object().Path() + ": " + owner.Type().name + "." + std::string(arrayName) + " has " +
                         std::to_string(size) + " elements, element " + std::to_string(index) +
                         " is needed; step skipped");
}

ADManager* Ads(const engine::Behaviour& owner) { return ADManager::Instance(owner.GetRuntime()); }

}  // namespace game
