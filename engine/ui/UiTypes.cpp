#include "engine/EngineTypes.h"

namespace engine {

void RegisterUiTypes() {}

}  // namespace engine
