#pragma once
// Small steps the menu components share: showing and hiding objects, the click sound, labels
// with numbers, array elements looked up with a length check, the configured web links and the
// player's avatar photo.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class Runtime;
class SceneObject;
class TextLabel;
class Texture;
}  // namespace engine

namespace game {

class ADManager;

// Null objects are left alone: scene data that leaves a reference empty only loses that step.
void SetActive(engine::SceneObject* object, bool active);

// Plays the sound player on `soundObject` (the menus' click sound); nothing when there is none.
void PlayClick(engine::SceneObject* soundObject);

void SetText(engine::TextLabel* label, std::string_view text);
// A plain decimal integer, written without building a new string (labels refreshed every frame).
void SetNumber(engine::TextLabel* label, long long value);

// Element `index` of a scene-data array, or null with one log line naming the array when the
// array is too short (or the index negative).
engine::SceneObject* Element(const engine::Behaviour& owner, const std::vector<engine::SceneObject*>& items,
                             long long index, std::string_view arrayName);
template <class T>
T* ElementOf(const engine::Behaviour& owner, const std::vector<T*>& items, long long index, std::string_view arrayName);

// Logs that a scene-data array is too short for an index the component uses.
void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size);

// Opens the configured link "links.<name>"; an empty setting opens nothing.
void OpenConfiguredLink(const engine::Behaviour& owner, std::string_view name);
// A button's link argument: a web link is opened as given, anything else names a configured
// link ("links.<argument>").
void OpenLinkArgument(const engine::Behaviour& owner, const std::string& argument);
// The game's own store page: the configured store address followed by the package identifier.
void OpenStorePage(const engine::Behaviour& owner);

// The ad placement manager, or null (the request is then skipped).
ADManager* Ads(const engine::Behaviour& owner);

// The run's texture that holds the player's avatar photo, made on first use. Pictures are
// copied into it, so every widget that shows it keeps a valid pointer across picks.
engine::Texture& AvatarPhoto(engine::Runtime& runtime);
inline constexpr std::string_view kAvatarPhotoAsset = "AvatarPhoto";

template <class T>
T* ElementOf(const engine::Behaviour& owner, const std::vector<T*>& items, long long index,
             std::string_view arrayName) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    ReportShortArray(owner, arrayName, index, items.size());
    return nullptr;
  }
  return items[static_cast<std::size_t>(index)];
}

}  // namespace game
