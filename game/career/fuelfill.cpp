#include "game/career/fuelfill.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/career/fuelbar.h"
#include "game/state/Shared.h"

namespace game {

// The start value is ours to choose: the tank's fill now, so the gauge never reads full
// before a refuel (the raised value of the last refuel would close the panel at once).
void fuelfill::OnEnable() {
  healthBar = Object().Get<engine::Image>();
  fuelbarStatics& fuel = Shared(*this).fuelbar;
  fuel.Gethealth = fuel.health / fuelbar::maxhealth;
  if (healthBar) healthBar->SetFillAmount(fuel.Gethealth);
}

void fuelfill::Update() {
  SharedState& shared = Shared(*this);
  if (shared.ControlButton.fuelfull) {
    shared.fuelbar.Gethealth += kRise;
    if (healthBar) healthBar->SetFillAmount(shared.fuelbar.Gethealth);
  }
  const float fill = healthBar ? healthBar->FillAmount() : shared.fuelbar.Gethealth;
  if (fill >= 1 && shared.ControlButton.Instance) shared.ControlButton.Instance->fuelclose();
}

}  // namespace game
