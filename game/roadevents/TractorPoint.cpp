#include "game/roadevents/TractorPoint.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/state/Shared.h"

namespace game {

void TractorPoint::Update() {
  const int car = Shared(*this).store.carNumber;
  const std::size_t index = static_cast<std::size_t>(car - 1);
  // A bus number outside the array (0 before any store ran) keeps the marker where it is.
  if (car < 1 || index >= Truck.size() || !Truck[index]) {
    if (!reported_)
      GetLog().Warning("TractorPoint on " + Object().Path() + ": no bus for store.carNumber " + std::to_string(car) +
                       " among " + std::to_string(Truck.size()));
    reported_ = true;
    return;
  }
  const engine::Transform& bus = Truck[index]->GetTransform();
  const engine::Vec3 at = bus.Position();
  GetTransform().SetPosition({at.x, kHeight, at.z});
  GetTransform().SetRotation(engine::Quat::Euler(0, bus.EulerAngles().y, 0));
}

}  // namespace game
