#include "game/Install.h"

namespace game {

void RegisterCareerTypes() {}

}  // namespace game
