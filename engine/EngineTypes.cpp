/*
 * Registers the engine's behaviour classes module by module, then adds ObjectSwitch to Types()
 * itself.
 */
#include "engine/EngineTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/ObjectSwitch.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterPhysicsTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  Types().Add<ObjectSwitch>();
}

}  // namespace engine
