#include "engine/EngineTypes.h"

namespace engine {

void RegisterAudioTypes() {}

}  // namespace engine
