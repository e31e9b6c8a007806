#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// On a moving object: it goes out of the scene (deactivates) on reaching a "dropstop" volume.
class dropstop : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "dropstop";

  void OnTriggerEnter(engine::BoxVolume& other) override;
};

}  // namespace game
