/*
 * Adds the render behaviours to the registry that Types() returns; a new behaviour of this kind
 * needs its own Add line here to join them.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenFollow.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderTypes() {
  Types().Add<SpriteRenderer>();
  Types().Add<MeshRenderer>();
  Types().Add<Light>();
  Types().Add<Camera>();
  Types().Add<RenderSettingsSetup>();
  Types().Add<ScreenFollow>();
}

}  // namespace engine
