#include "game/career/CivilianController.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "game/career/CareerUtil.h"
#include "game/career/Game.h"
#include "game/state/Shared.h"

namespace game {

void CivilianController::Describe(engine::TypeBuilder<CivilianController>& t) {
  t.Field("_game", &CivilianController::_game);
}

void CivilianController::OnTriggerEnter(engine::BoxVolume& other) {
  // A passenger already on its way out is not counted twice (two of the bus's volumes in one step).
  if (!other.Object().CompareTag("Stopper") || Object().IsDestroyPending()) return;
  PickupStatics& counts = Shared(*this).Pickup;
  ++counts.num;
  if (counts.num == counts.totalPassenger && _game) {
    career::Show(_game->doorCloseButton, true);
    career::Show(_game->activepassenger, true);
  }
  Object().Destroy();
}

}  // namespace game
