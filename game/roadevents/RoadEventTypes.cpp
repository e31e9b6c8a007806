#include "game/Install.h"

namespace game {

void RegisterRoadEventTypes() {}

}  // namespace game
