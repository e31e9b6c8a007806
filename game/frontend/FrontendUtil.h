#pragma once
#include "game/SceneSteps.h"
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

// Opens the configured link "links.<name>"; an empty setting opens nothing.
void OpenConfiguredLink(const engine::Behaviour& owner, std::string_view name);
// A button's link argument: a web link is opened as given, anything else names a configured
// link ("links.<argument>").
void OpenLinkArgument(const engine::Behaviour& owner, const std::string& argument);
// The game's own store page: the configured store address followed by the package identifier.
void OpenStorePage(const engine::Behaviour& owner);

// The run's texture that holds the player's avatar photo, made on first use. Pictures are
// copied into it, so every widget that shows it keeps a valid pointer across picks.
engine::Texture& AvatarPhoto(engine::Runtime& runtime);
inline constexpr std::string_view kAvatarPhotoAsset = "AvatarPhoto";

}  // namespace game
