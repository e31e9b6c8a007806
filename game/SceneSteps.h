#pragma once
// Small steps every subsystem's components take on their scene data: showing objects, labels,
// the click sound, array elements looked up with a length check, and the ad manager.
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ADManager;

// Null objects are left alone: scene data that leaves a reference empty only loses that step.
void Show(engine::SceneObject* object, bool active);

void SetText(engine::TextLabel* label, std::string_view text);
// A plain decimal integer, written without building a new string (labels refreshed every frame).
void SetNumber(engine::TextLabel* label, long long value);

// Plays the sound player on `soundObject` (a click sound); nothing when there is none.
void PlayClick(engine::SceneObject* soundObject);

// Logs that a scene-data array is too short for an index the component uses.
void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size);

// Element `index`, or null with one log line when the array is too short or the index is
// negative (once per `reported` flag when one is given, for calls made every frame).
template <class T>
T* At(const engine::Behaviour& owner, const std::vector<T*>& items, long long index, std::string_view arrayName,
      bool* reported = nullptr) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    if (!reported || !*reported) ReportShortArray(owner, arrayName, index, items.size());
    if (reported) *reported = true;
    return nullptr;
  }
  return items[static_cast<std::size_t>(index)];
}

// The ad placement manager, or null: the request is then skipped.
ADManager* Ads(const engine::Behaviour& owner);

}  // namespace game
