#include "game/Install.h"

namespace game {

void RegisterGarageTypes() {}

}  // namespace game
