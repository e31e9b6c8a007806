/*
 * Puts the career behaviour classes into the engine's type table, which is what lets scene data
 * create them by name. RegisterGameTypes calls this next to the other subsystems' functions, so it
 * runs as part of InstallGame. A new career component needs its header and its own Add line here,
 * and supplies its name and fields through kTypeName and Describe, as AudioSystem does.
 */
#include "engine/core/Fields.h"
#include "game/Install.h"
#include "game/career/AudioSystem.h"
#include "game/career/ChosenBus.h"
#include "game/career/CivilianController.h"
#include "game/career/ControlButton.h"
#include "game/career/Conversation.h"
#include "game/career/Game.h"
#include "game/career/Pickup.h"
#include "game/career/PlayerControl.h"
#include "game/career/PlayerScript.h"
#include "game/career/RouteGuide.h"
#include "game/career/Dashboard.h"
#include "game/career/StationDoor.h"
#include "game/career/dropCharPos.h"
#include "game/career/dropstop.h"
#include "game/career/fuelbar.h"
#include "game/career/fuelfill.h"

namespace game {

void RegisterCareerTypes() {
  engine::Types().Add<PlayerScript>();
  engine::Types().Add<ControlButton>();
  engine::Types().Add<Pickup>();
  engine::Types().Add<CivilianController>();
  engine::Types().Add<Game>();
  engine::Types().Add<PlayerControl>();
  engine::Types().Add<StationDoor>();
  engine::Types().Add<dropCharPos>();
  engine::Types().Add<dropstop>();
  engine::Types().Add<fuelbar>();
  engine::Types().Add<fuelfill>();
  engine::Types().Add<Conversation>();
  engine::Types().Add<AudioSystem>();
  engine::Types().Add<ChosenBus>();
  engine::Types().Add<RouteGuide>();
  engine::Types().Add<Dashboard>();
}

}  // namespace game
