#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace engine {
class SceneObject;
}

namespace game {

// Level start set-up for the second menu's level flow: the chosen level's objects, the view
// distance and the control layout, once at scene start.
class Posiions : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Posiions";
  static void Describe(engine::TypeBuilder<Posiions>& t) {
    t.Field("levels", &Posiions::levels).Field("control", &Posiions::control).Field("myCamera", &Posiions::myCamera);
  }

  void Start() override;

  std::vector<engine::SceneObject*> levels;   // one group per level, by MenuScene.LevelNo
  std::vector<engine::SceneObject*> control;  // the two control layouts
  engine::Camera* myCamera = nullptr;         // its far clip plane follows MenuScene.camfar
};

}  // namespace game
