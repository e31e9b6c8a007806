/*
 * Shows one car's specs: four bars scaled from scene values, then four upgrade rows filled from
 * stored levels and prices. OnEnable() does it all, so the rows are read again each time the panel
 * is enabled.
 */
#include "game/garage/CarSpecs.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/garage/GarageUtil.h"

namespace game {

void CarSpecs::Describe(engine::TypeBuilder<CarSpecs>& t) {
  t.Field("carNumb", &CarSpecs::carNumb)
      .Field("upgradePannal", &CarSpecs::upgradePannal)
      .Field("top", &CarSpecs::top)
      .Field("handle", &CarSpecs::handle)
      .Field("accel", &CarSpecs::accel)
      .Field("grip", &CarSpecs::grip)
      .Field("topValue", &CarSpecs::topValue)
      .Field("handleValue", &CarSpecs::handleValue)
      .Field("accelValue", &CarSpecs::accelValue)
      .Field("gripValue", &CarSpecs::gripValue);
}

namespace {

void SetBar(engine::SceneObject* bar, float length) {
  // Only the x scale varies, so 0.5 draws the bar at half its unscaled length.
  if (bar) bar->GetTransform().SetLocalScale({length, 1, 1});
}

}  // namespace

void CarSpecs::OnEnable() {
  SetBar(top, topValue);
  SetBar(handle, handleValue);
  SetBar(accel, accelValue);
  SetBar(grip, gripValue);

  // The keys are built from the car number, so a negative one has none; the bars are already set
  // by then.
  if (carNumb < 0) {
    GetLog().Warning(Object().Path() + ": CarSpecs.carNumb is " + std::to_string(carNumb) +
                     "; no upgrade keys for it, rows left as they are");
    return;
  }
  engine::Prefs& prefs = GetPrefs();
  for (int row = 0; row < 4; ++row) {
    // Row n of the panel shows entry n of kUpgrades, so their orders must match; in each row child
    // 0 is the level and child 1 the price.
    const garage::Upgrade& u = garage::kUpgrades[row];
    engine::SceneObject* r = garage::ChildAt(*this, upgradePannal, static_cast<std::size_t>(row), "an upgrade row");
    const int level = prefs.GetInt(u.levelKey(carNumb));
    garage::SetText(garage::LabelOn(*this, garage::ChildAt(*this, r, 0, "the level label"), "upgrade level"),
                    garage::LevelText(level));
    garage::SetText(garage::LabelOn(*this, garage::ChildAt(*this, r, 1, "the price label"), "upgrade price"),
                    garage::PriceText(level, prefs.GetInt(u.priceKey(carNumb))));
  }
}

}  // namespace game
