#include "engine/EngineTypes.h"

namespace engine {

void RegisterRenderTypes() {}

}  // namespace engine
