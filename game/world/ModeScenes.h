#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {
class SceneObject;
}

namespace game {

// One texture set of the mode dresser: texture i goes to material i. Scene data puts each set
// on an object of its own and lists them in ModeScenes.SceneTex.
class SceneSettingother : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "SceneSettingother";
  static void Describe(engine::TypeBuilder<SceneSettingother>& t) { t.Field("ModeTex", &SceneSettingother::ModeTex); }

  std::vector<engine::Texture*> ModeTex;
};

// Dresses a level scene for the game mode chosen in the main menu, once at scene start: fog,
// scenery set, mode effects, two tints and the textures of the shared materials.
class ModeScenes : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ModeScenes";
  static void Describe(engine::TypeBuilder<ModeScenes>& t) {
    t.Field("Scene", &ModeScenes::Scene)
        .Field("effect", &ModeScenes::effect)
        .Field("SceneEffect", &ModeScenes::SceneEffect)
        .Field("mat", &ModeScenes::mat)
        .Field("SceneTex", &ModeScenes::SceneTex);
  }

  void Start() override;

  std::vector<engine::SceneObject*> Scene;        // 0 for mode 0, 1 for modes 1 and 2
  std::vector<engine::SceneObject*> effect;       // 0 on in mode 1, 1 on in mode 2
  std::vector<engine::SceneObject*> SceneEffect;  // 1 and 2 switched per mode
  std::vector<engine::Material*> mat;             // 7 and 8 tinted; every one textured
  std::vector<SceneSettingother*> SceneTex;       // texture sets: mode 0 uses 0, mode 1 uses 2, mode 2 uses 1

private:
  void SetActive(const std::vector<engine::SceneObject*>& list, std::size_t index, bool active, std::string_view name);
  void Tint(std::size_t index, int r, int g, int b);
  void Textures(std::size_t set);
};

}  // namespace game
