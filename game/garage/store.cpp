/*
 * Pages through the buses by the shared store.carNumber, redraws the screen for the one shown, and
 * turns stored coins into stored ownership keys. The arrow handlers move the number and then call
 * SelectCar, which picks between the select and buy controls and remembers an owned bus in
 * chosen_. BuyMethod does not call SelectCar, so it switches the same controls and sets chosen_
 * itself. Leaving or disabling the store puts chosen_ back when the shown bus is still for sale.
 */
#include "game/garage/store.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/garage/GarageUtil.h"
#include "game/services/ADManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

void store::Describe(engine::TypeBuilder<store>& t) {
  t.Field("car", &store::car)
      .Field("spec", &store::spec)
      .Field("SelectBtn", &store::SelectBtn)
      .Field("purchase", &store::purchase)
      .Field("coinstext", &store::coinstext)
      .Field("CoinsCars", &store::CoinsCars)
      .Field("TotalCoins", &store::TotalCoins)
      .Field("rightBtn", &store::rightBtn)
      .Field("leftBtn", &store::leftBtn)
      .Field("notEnoughMsg", &store::notEnoughMsg);
  t.Op("SelectCar", &store::SelectCar)
      .Op("CarNumberIncrease", &store::CarNumberIncrease)
      .Op("CarNumberDecrease", &store::CarNumberDecrease)
      .Op("BuyMethod", &store::BuyMethod)
      .Op("ok", &store::ok)
      .Op("watchvedio", &store::watchvedio)
      .Op("LeaveStore", &store::LeaveStore);
}

using garage::Show;

void store::Start() {
  Shared(*this).store.carNumber = 1;
  SelectCar();
}

// The reward flag may have been raised more than once since the last frame; it pays once.
void store::Update() {
  auto& shared = Shared(*this).store;
  if (!shared.rewardedvideo) return;
  garage::SetNumber(TotalCoins, EarnCoins(GetPrefs(), kRewardedCoins));
  shared.rewardedvideo = false;
}

// Keys are numbered one below the bus, so bus 3 reads keys::car(2); bus 1 is accepted before a key
// is read.
bool store::Owned(int bus) const { return bus == 1 || GetPrefs().GetInt(keys::car(bus - 1)) == 1; }

int store::ShownBus() {
  const int n = Shared(*this).store.carNumber;
  if (n >= 1 && n <= kBuses) return n;
  GetLog().Warning(Object().Path() + ": store.carNumber is " + std::to_string(n) + ", not a bus from 1 to 7; ignored");
  return 0;
}

void store::SelectCar() {
  const int n = ShownBus();
  if (n == 0) return;
  garage::ShowAll(car, false);
  garage::ShowAll(spec, false);
  Show(garage::At(*this, spec, n - 1, "spec"), true);
  Show(purchase, false);
  Show(garage::At(*this, car, n - 1, "car"), true);
  if (Owned(n)) {
    // A bus for sale leaves chosen_ alone, so browsing past it keeps the last owned bus to return
    // to.
    chosen_ = n;
    garage::SetText(CoinsCars, "");
    Show(coinstext, false);
    Show(purchase, false);
    Show(SelectBtn, true);
  } else {
    Show(coinstext, true);
    garage::SetText(CoinsCars, kPriceLabels[n - 1]);
    Show(SelectBtn, false);
    Show(purchase, true);
  }
}

void store::CarNumberIncrease() {
  int& n = Shared(*this).store.carNumber;
  if (n < kBuses) {
    ++n;
    if (n == kBuses) Show(rightBtn, false);
  }
  Show(leftBtn, true);
  SelectCar();
}

void store::CarNumberDecrease() {
  int& n = Shared(*this).store.carNumber;
  if (n > 1) {
    --n;
    if (n == 1) Show(leftBtn, false);
  }
  Show(rightBtn, true);
  SelectCar();
}

void store::BuyMethod() {
  const int n = ShownBus();
  // Stops both the 0 that ShownBus gives for a number out of range and the free bus 1.
  if (n <= 1) return;
  if (Owned(n)) {
    GetLog().Warning(Object().Path() + ": bus " + std::to_string(n) + " is owned already; nothing charged");
    return;
  }
  engine::Prefs& prefs = GetPrefs();
  const int price = kPrices[n - 1];
  // A balance equal to the price is enough: bus 2 costs kPrices[1], so 45000 coins pass, while
  // 44999 show the message and nothing is charged.
  if (prefs.GetInt(keys::coins) < price) {
    Show(notEnoughMsg, true);
    return;
  }
  garage::SetText(CoinsCars, "");
  Show(coinstext, false);
  SpendCoins(prefs, price);
  garage::SetNumber(TotalCoins, prefs.GetInt(keys::coins));
  Show(purchase, false);
  Show(SelectBtn, true);
  prefs.SetInt(keys::car(n - 1), 1);
  chosen_ = n;
}

bool store::FallBackToChosen() {
  int& n = Shared(*this).store.carNumber;
  if (n < 1 || n > kBuses || Owned(n)) return false;
  n = chosen_;
  return true;
}

void store::LeaveStore() {
  if (!FallBackToChosen()) return;
  const int n = Shared(*this).store.carNumber;
  // The number can jump by more than one, so both arrows are worked out afresh: falling back from
  // bus 7 to bus 1 hides the left and shows the right.
  Show(leftBtn, n > 1);
  Show(rightBtn, n < kBuses);
  SelectCar();
}

// The menu scene may end with a bus for sale on show (a level started from the garage); the
// level still gets a bus the player owns.
void store::OnDisable() { FallBackToChosen(); }

void store::ok() { Show(notEnoughMsg, false); }

void store::watchvedio() {
  if (ADManager* ads = ADManager::Instance(GetRuntime())) ads->ShowRewarded();
}

}  // namespace game
