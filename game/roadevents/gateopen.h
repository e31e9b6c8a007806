#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// A gate's trigger volume. It looks at what enters for the bus and does nothing more: the
// gate itself is opened by the bus's own components.
class gateopen : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "gateopen";

  void OnTriggerEnter(engine::BoxVolume& other) override;
};

}  // namespace game
