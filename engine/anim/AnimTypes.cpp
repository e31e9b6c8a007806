#include "engine/EngineTypes.h"

namespace engine {

void RegisterAnimTypes() {}

}  // namespace engine
