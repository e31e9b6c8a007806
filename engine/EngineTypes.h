#pragma once

namespace engine {

// Makes every engine behaviour class loadable by name (idempotent).
void RegisterEngineTypes();

// Each module registers its own classes.
void RegisterPhysicsTypes();
void RegisterAnimTypes();
void RegisterAudioTypes();
void RegisterUiTypes();
void RegisterRenderTypes();

}  // namespace engine
