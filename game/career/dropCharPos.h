#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// Moves a set of characters to set positions on request (position only).
class dropCharPos : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "dropCharPos";
  static void Describe(engine::TypeBuilder<dropCharPos>& t) {
    t.Field("tempPos", &dropCharPos::tempPos)
        .Field("Char", &dropCharPos::Char)
        .Op("SetPosition", &dropCharPos::SetPosition);
  }

  std::vector<engine::SceneObject*> tempPos;
  std::vector<engine::SceneObject*> Char;  // at least as many as tempPos

  void SetPosition();
};

}  // namespace game
