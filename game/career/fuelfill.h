#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
}

namespace game {

// The refill gauge inside the fuel panel. Each opening of the panel starts it from the tank's
// current fill; while a refuel runs it rises by 0.4 a frame, and once full it closes the
// panel (which releases the bus) while the tank itself goes on filling.
class fuelfill : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "fuelfill";

  static constexpr float kRise = 0.4f;  // per frame while refuelling

  void OnEnable() override;
  void Update() override;

private:
  engine::Image* healthBar = nullptr;
};

}  // namespace game
