/*
 * Turns the chosen level index into an unlock key: 0 sets l(1), 9 sets l(10).
 */
#include "game/frontend/LevelLock.h"

#include "engine/prefs/Prefs.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

void LevelLock::OnEnable() {
  const int n = Shared(*this).MenuScene.LevelNo;
  if (n >= 0 && n <= 9) GetPrefs().SetInt(keys::l(n + 1), 1);
}

}  // namespace game
