/*
 * Adds the game's world behaviours to the type registry that engine::Types() returns. A class can
 * list its scene fields and operations in a static Describe, as bg and brake do, while shadow and
 * rotObject declare none.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/world/Billboard.h"
#include "game/world/BusMotion.h"
#include "game/world/DayNightController.h"
#include "game/world/Lightning.h"
#include "game/world/Lights.h"
#include "game/world/LockRotation.h"
#include "game/world/ModeScenes.h"
#include "game/world/MovingArrows.h"
#include "game/world/Posiions.h"
#include "game/world/Rotation.h"
#include "game/world/SkyController.h"
#include "game/world/bg.h"
#include "game/world/brake.h"
#include "game/world/buttonAlpha.h"
#include "game/world/camerarotator.h"
#include "game/world/rainSpeed.h"
#include "game/world/rotObject.h"
#include "game/world/shadow.h"
#include "game/world/wheelrotator.h"

namespace game {

// A new world behaviour needs its header included above and its own Add line here.
void RegisterWorldTypes() {
  // Held by reference so the additions reach the registry itself and not a local copy.
  auto& types = engine::Types();
  types.Add<ModeScenes>();
  types.Add<SceneSettingother>();
  types.Add<Posiions>();
  types.Add<DayNightController>();
  types.Add<SkyController>();
  types.Add<rainSpeed>();
  types.Add<Lightning>();
  types.Add<Rotation>();
  types.Add<wheelrotator>();
  types.Add<BusMotion>();
  types.Add<camerarotator>();
  types.Add<Billboard>();
  types.Add<Lights>();
  types.Add<MovingArrows>();
  types.Add<buttonAlpha>();
  types.Add<bg>();
  types.Add<LockRotation>();
  types.Add<brake>();
  types.Add<rotObject>();
  types.Add<shadow>();
}

}  // namespace game
