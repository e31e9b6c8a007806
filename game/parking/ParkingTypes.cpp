#include "game/Install.h"

namespace game {

void RegisterParkingTypes() {}

}  // namespace game
