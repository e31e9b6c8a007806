#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// A marker in a parking level; it has no behaviour of its own.
class ParkingPoint : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ParkingPoint";
};

}  // namespace game
