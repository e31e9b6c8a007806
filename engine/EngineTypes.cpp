#include "engine/EngineTypes.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterPhysicsTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
}

}  // namespace engine
