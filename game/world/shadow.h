#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Marks a shadow object in the scene data; it has no behaviour of its own.
class shadow : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "shadow";
};

}  // namespace game
