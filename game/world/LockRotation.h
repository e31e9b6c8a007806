#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Keeps its object's world orientation from creation, whatever its parent does.
class LockRotation : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "LockRotation";

  void Awake() override;
  void LateUpdate() override;

  engine::Quat Locked() const { return rotation; }

private:
  engine::Quat rotation;
};

}  // namespace game
