/*
 * Applies the menu's mode to the scene in one pass at Start, with one case per mode calling the
 * same few helpers. The helpers check their index and pointer, warn and leave things as they are
 * when an entry is missing, so an incomplete list does not stop the rest of the dressing.
 */
#include "game/world/ModeScenes.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/state/Shared.h"

namespace game {

void ModeScenes::Start() {
  engine::RenderSettings& render = engine::RenderSettings::Of(GetRuntime());
  render.fog = true;
  const int mode = Shared(*this).MainMenu.mode;
  switch (mode) {
    case 0:
      render.fogColor = engine::Color::Bytes(236, 236, 236, 255);
      // Both scenery sets are switched explicitly, so the result does not depend on which one the
      // scene data left active. The effect list is not touched in this mode and keeps its authored
      // state.
      SetActive(Scene, 0, true, "Scene");
      SetActive(Scene, 1, false, "Scene");
      Tint(7, 255, 255, 255);
      Tint(8, 183, 183, 183);
      SetActive(SceneEffect, 1, false, "SceneEffect");
      SetActive(SceneEffect, 2, false, "SceneEffect");
      Textures(0);
      break;
    case 1:
      render.fogColor = engine::Color::Bytes(255, 180, 100, 255);
      SetActive(Scene, 1, true, "Scene");
      SetActive(Scene, 0, false, "Scene");
      SetActive(SceneEffect, 2, true, "SceneEffect");
      SetActive(SceneEffect, 1, false, "SceneEffect");
      // Entry 1 is not switched off here, nor entry 0 in mode 2: the other mode's effect keeps the
      // state the scene gave it.
      SetActive(effect, 0, true, "effect");
      Tint(7, 168, 168, 168);
      Tint(8, 118, 118, 118);
      Textures(2);
      break;
    case 2:
      render.fogColor = engine::Color::Bytes(236, 236, 236, 255);
      SetActive(Scene, 1, true, "Scene");
      SetActive(Scene, 0, false, "Scene");
      SetActive(SceneEffect, 1, true, "SceneEffect");
      SetActive(SceneEffect, 2, false, "SceneEffect");
      SetActive(effect, 1, true, "effect");
      Tint(7, 255, 255, 255);
      Tint(8, 255, 255, 255);
      Textures(1);
      break;
    default: break;  // an unknown mode keeps the scene as it is, fog aside
  }
}

// The name serves the warning alone, to tell which list lacks the entry.
void ModeScenes::SetActive(const std::vector<engine::SceneObject*>& list, std::size_t index, bool active,
                           std::string_view name) {
  if (index >= list.size() || !list[index]) {
    GetLog().Warning("ModeScenes on " + Object().Path() + ": " + std::string(name) + "[" + std::to_string(index) +
                     "] is missing; left as it is");
    return;
  }
  list[index]->SetActive(active);
}

void ModeScenes::Tint(std::size_t index, int r, int g, int b) {
  if (index >= mat.size() || !mat[index]) {
    GetLog().Warning("ModeScenes on " + Object().Path() + ": mat[" + std::to_string(index) + "] is missing; no tint");
    return;
  }
  mat[index]->SetColor("_Color", engine::Color::Bytes(r, g, b, 255));
}

// Gives texture i of the chosen set to material i, for as many as the set has.
void ModeScenes::Textures(std::size_t set) {
  if (set >= SceneTex.size() || !SceneTex[set]) {
    GetLog().Warning("ModeScenes on " + Object().Path() + ": SceneTex[" + std::to_string(set) +
                     "] is missing; the textures stay");
    return;
  }
  const std::vector<engine::Texture*>& textures = SceneTex[set]->ModeTex;
  for (std::size_t i = 0; i < mat.size(); ++i) {
    // A short set ends the loop with one warning: 4 textures for 9 materials dress 0 to 3 and
    // leave 4 to 8.
    if (i >= textures.size()) {
      GetLog().Warning("ModeScenes on " + Object().Path() + ": SceneTex[" + std::to_string(set) + "] has " +
                       std::to_string(textures.size()) + " textures for " + std::to_string(mat.size()) +
                       " materials; the rest keep theirs");
      return;
    }
    // An empty material slot is passed over but still uses up its index, so later pairs stay
    // aligned.
    if (mat[i]) mat[i]->mainTexture = textures[i];
  }
}

}  // namespace game
