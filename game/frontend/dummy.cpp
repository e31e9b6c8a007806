/*
 * Clears the shared flag that makes Profile::Start() use the gallery photo.
 */
#include "game/frontend/dummy.h"

#include "game/state/Shared.h"

namespace game {

void dummy::Start() { Shared(*this).dummy.AvavtarUpdate = false; }

}  // namespace game
