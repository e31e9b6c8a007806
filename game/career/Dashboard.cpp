/*
 * Each frame turns the shared boarding count and the player bus's speed into two labels and a
 * gauge, adding only rises since the count that Start marked.
 */
#include "game/career/Dashboard.h"

#include <cmath>
#include <string>

#include "engine/ui/Widgets.h"
#include "game/state/Shared.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleSystem.h"

namespace game {

void Dashboard::Describe(engine::TypeBuilder<Dashboard>& t) {
  t.Field("speedText", &Dashboard::speedText)
      .Field("speedGauge", &Dashboard::speedGauge)
      .Field("passengersText", &Dashboard::passengersText);
}

void Dashboard::Start() { lastBoarded_ = Shared(*this).Pickup.num; }

void Dashboard::Update() {
  const int boarded = Shared(*this).Pickup.num;
  // A drop in the count, when a station sets it back, moves only the mark: readings of 0, 3, 0, 2
  // give 5 on board.
  if (boarded > lastBoarded_) onBoard_ += boarded - lastBoarded_;
  lastBoarded_ = boarded;

  const packages::VehicleController* bus = packages::VehicleSystem::Of(GetRuntime()).PlayerVehicle();
  const float speed = bus ? std::fabs(bus->Speed()) : 0.0f;
  const int kmh = static_cast<int>(std::lround(speed));
  // Labels change only when the figure does: a new text is laid out again.
  if (speedText && kmh != shownSpeed_) speedText->text = std::to_string(kmh);
  shownSpeed_ = kmh;
  // A top speed of zero empties the gauge instead of dividing by it; with no bus the last fill
  // stays.
  if (speedGauge && bus) speedGauge->SetFillAmount(bus->topSpeed > 0 ? speed / bus->topSpeed : 0.0f);
  if (passengersText && onBoard_ != shownPassengers_) passengersText->text = std::to_string(onBoard_);
  shownPassengers_ = onBoard_;
}

}  // namespace game
