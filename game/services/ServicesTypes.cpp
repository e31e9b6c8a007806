#include "game/Install.h"

namespace game {

void RegisterServicesTypes() {}

}  // namespace game
