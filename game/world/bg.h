#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// A background switcher: the first background shows while enabled, all four hide on disable.
class bg : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "bg";
  static void Describe(engine::TypeBuilder<bg>& t) { t.Field("Bg", &bg::Bg); }

  void OnEnable() override;
  void OnDisable() override;

  std::vector<engine::SceneObject*> Bg;  // four backgrounds
};

}  // namespace game
