#include "game/Install.h"

namespace game {

void RegisterFrontendTypes() {}

}  // namespace game
