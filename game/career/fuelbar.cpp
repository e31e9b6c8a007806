/*
 * Runs the tank through the shared state: each frame draws the level, then refills, checks for low
 * fuel and drains, in that order. The refuel flag is raised elsewhere and cleared here once the
 * tank is full.
 */
#include "game/career/fuelbar.h"

#include "engine/audio/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/state/Shared.h"

namespace game {

void fuelbar::Describe(engine::TypeBuilder<fuelbar>& t) { t.Field("healthBar", &fuelbar::healthBar); }

void fuelbar::Start() {
  if (!healthBar) healthBar = Object().Get<engine::Image>();
  Shared(*this).fuelbar.health = maxhealth;
}

void fuelbar::Update() {
  SharedState& shared = Shared(*this);
  float& health = shared.fuelbar.health;
  ControlButton* hud = shared.ControlButton.Instance;
  if (!hud && !reportedNoHud_) {
    reportedNoHud_ = true;
    GetLog().Warning("fuelbar on " + Object().Path() + ": no HUD (ControlButton) to open the fuel panel on");
  }
  // 1. The fill as the picture keeps it (within 0..1).
  float fill = health / maxhealth;
  // The fill is taken before this frame's refill or drain, so the low-fuel check below sees the
  // level the frame began with.
  if (healthBar) {
    healthBar->SetFillAmount(fill);
    fill = healthBar->FillAmount();
  } else {
    if (!reportedNoPicture_) GetLog().Warning("fuelbar on " + Object().Path() + " has no Image to show the tank on");
    reportedNoPicture_ = true;
    fill = engine::Clamp01(fill);
  }
  // 2. Refuel.
  if (shared.ControlButton.fuelfull && fill <= 1) {  // the fill never exceeds 1
    // Refilling from 5 takes 190 frames of 0.5 to reach 100; the frame after that closes the panel
    // and restores the sound.
    if (health >= maxhealth) {
      if (hud) hud->fuelclose();
      engine::Listener::Of(GetRuntime()).volume = 1;
      shared.ControlButton.fuelfull = false;
    } else {
      health += kRefill;
    }
  }
  // 3. Low fuel, judged on the fill set in step 1.
  if (static_cast<double>(fill) <= kLowFuel) {
    // Low means a level of about 5 out of 100. Returning here skips the drain, so the level stops
    // falling until a refuel.
    engine::Listener::Of(GetRuntime()).volume = 0;
    if (hud) hud->fuel();
    return;
  }
  // 4. Drain.
  if (!shared.ControlButton.fuelfull) health -= kDrain;
}

}  // namespace game
