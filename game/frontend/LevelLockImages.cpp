/*
 * Hides lock images from the front of the list at scene start; the size test caps a count larger
 * than the list.
 */
#include "game/frontend/LevelLockImages.h"

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/frontend/FrontendUtil.h"
#include "game/state/Keys.h"

namespace game {

void LevelLockImages::Start() {
  const int unlocked = GetPrefs().GetInt(keys::levels);
  for (int i = 0; i < unlocked && static_cast<std::size_t>(i) < images.size(); ++i)
    Show(images[static_cast<std::size_t>(i)], false);
}

}  // namespace game
