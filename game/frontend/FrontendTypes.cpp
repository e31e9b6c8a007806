/*
 * Adds the front end's component classes to the engine's type registry in a single call. No
 * component is created here. A new menu component needs its header included above and its own Add
 * line in RegisterFrontendTypes.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/frontend/LevelLock.h"
#include "game/frontend/LevelLockImages.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuCamera.h"
#include "game/frontend/MenuScene.h"
#include "game/frontend/PickerController.h"
#include "game/frontend/Profile.h"
#include "game/frontend/Settings.h"
#include "game/frontend/Timer24hrs.h"
#include "game/frontend/dummy.h"
#include "game/frontend/loading.h"

namespace game {

void RegisterFrontendTypes() {
  auto& types = engine::Types();
  types.Add<MainMenu>();
  types.Add<MenuScene>();
  types.Add<MenuCamera>();
  types.Add<LevelLock>();
  types.Add<loading>();
  types.Add<LevelLockImages>();
  types.Add<Settings>();
  types.Add<Profile>();
  types.Add<PickerController>();
  types.Add<dummy>();
  types.Add<Timer24hrs>();
}

}  // namespace game
