/*
 * Prepares a level from the menu's choices in shared state. Level, view distance and controls are
 * handled in turn, and a bad value in one of the first two does not hold up the next.
 */
#include "game/world/Posiions.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/state/Shared.h"

namespace game {

void Posiions::Start() {
  GetTime().timeScale = 1;
  SharedState& state = Shared(*this);
  // Shared state outlives this object, so an earlier result is cleared here.
  state.Posiions.fail = false;
  state.Posiions.complete = false;

  const int level = state.MenuScene.LevelNo;
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (level < 0 || static_cast<std::size_t>(level) >= levels.size() || !levels[level])
    GetLog().Warning("Posiions on " + Object().Path() + ": no level object " + std::to_string(level) + " of " +
                     std::to_string(levels.size()) + "; no level shown");
  else
    levels[level]->SetActive(true);

  const int far = state.MenuScene.camfar;
  if (far >= 0 && far <= 2) {
    // Choices 0, 1 and 2 give 200, 300 and 400; other values leave the camera alone.
    if (myCamera)
      myCamera->farClipPlane = 200.0f + 100.0f * static_cast<float>(far);
    else
      GetLog().Warning("Posiions on " + Object().Path() + ": no camera for the view distance");
  }

  const int layout = state.MenuScene.controlNumber;
  if (layout == 0 || layout == 1) {
    if (control.size() < 2 || !control[0] || !control[1]) {
      GetLog().Warning("Posiions on " + Object().Path() + ": needs two control layouts; controls left as they are");
      return;
    }
    control[layout]->SetActive(true);
    // With two layouts, 1 - layout is the other one.
    control[1 - layout]->SetActive(false);
  }
}

}  // namespace game
