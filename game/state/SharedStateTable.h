#pragma once
#include <string_view>
#include <variant>
#include <vector>

#include "game/state/SharedState.h"

namespace game {

// The shared variables by their names ("MainMenu.LevelNumber"), for scenarios and tools that
// preset or check them. The Instance pointers are not listed: they are not data.
struct SharedVariable {
  std::string_view name;
  std::variant<int*, float*, bool*> value;
};

std::vector<SharedVariable> SharedVariables(SharedState& state);

}  // namespace game
