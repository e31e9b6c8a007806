#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Marks a scene in which the built-in avatar is shown again instead of the gallery photo.
class dummy : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "dummy";
  void Start() override;
};

}  // namespace game
