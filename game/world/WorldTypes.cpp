#include "game/Install.h"

namespace game {

void RegisterWorldTypes() {}

}  // namespace game
