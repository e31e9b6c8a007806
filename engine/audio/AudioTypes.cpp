/*
 * Adds SoundPlayer to the engine's type registry when RegisterAudioTypes runs.
 */
#include "engine/EngineTypes.h"
#include "engine/audio/SoundPlayer.h"

namespace engine {

void RegisterAudioTypes() { Types().Add<SoundPlayer>(); }

}  // namespace engine
