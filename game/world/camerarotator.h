#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Turns its object about its local vertical axis (a slowly circling menu camera).
class camerarotator : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "camerarotator";
  static void Describe(engine::TypeBuilder<camerarotator>& t) { t.Field("speed", &camerarotator::speed); }

  void Update() override;

  float speed = 0;  // degrees per second
};

}  // namespace game
