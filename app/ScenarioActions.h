#pragma once
#include <string>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace app {

// Clicks the button on the object as a player's tap would; false with the reason when the
// object has no button or the button does not take clicks now.
bool PressButton(engine::SceneObject& object, std::string& why);

// Replaces the active scene with a scene file; false with every loader error in `why`.
bool LoadSceneFile(engine::Runtime& runtime, const std::string& path, std::string& why);

}  // namespace app
