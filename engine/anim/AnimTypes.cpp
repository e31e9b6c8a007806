/*
 * Adds AnimationController to Types(), as the animation module's share of the registration.
 */
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationController.h"

namespace engine {

void RegisterAnimTypes() { Types().Add<AnimationController>(); }

}  // namespace engine
