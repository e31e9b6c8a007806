#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class TextLabel;
}

namespace game {

// The bus store: pages through the seven buses, buys the six that cost coins, and leaves the
// shown bus in store.carNumber for the level scenes. It also pays the coins of a finished
// rewarded video.
class store : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "store";
  static void Describe(engine::TypeBuilder<store>& t);

  static constexpr int kBuses = 7;
  // Bus n (from 1) costs kPrices[n - 1] and shows kPriceLabels[n - 1]; bus 1 is free.
  static constexpr int kPrices[kBuses] = {0, 45000, 55000, 62000, 68000, 75000, 80000};
  static constexpr std::string_view kPriceLabels[kBuses] = {"", "45K$", "55K$", "62K$", "68K$", "75K$", "80K$"};
  static constexpr int kRewardedCoins = 2000;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void SelectCar();
  void CarNumberIncrease();
  void CarNumberDecrease();
  void BuyMethod();
  void ok();
  void watchvedio();
  // Leaving the garage: a bus shown but not owned gives way to the last owned bus shown.
  void LeaveStore();

  // Bus n is owned: bus 1 always, the others once their stored key reads 1.
  bool Owned(int bus) const;

  std::vector<engine::SceneObject*> car;
  std::vector<engine::SceneObject*> spec;
  engine::SceneObject* SelectBtn = nullptr;
  engine::SceneObject* purchase = nullptr;
  engine::SceneObject* coinstext = nullptr;
  engine::TextLabel* CoinsCars = nullptr;
  engine::TextLabel* TotalCoins = nullptr;
  engine::SceneObject* rightBtn = nullptr;
  engine::SceneObject* leftBtn = nullptr;
  engine::SceneObject* notEnoughMsg = nullptr;

private:
  // The shown bus when it is one of the seven; otherwise logs and returns 0.
  int ShownBus();
  // Puts store.carNumber back on chosen_ when it names a bus for sale; true when it did.
  bool FallBackToChosen();

  // The last bus shown that the player owns: the bus in play once the store is left.
  int chosen_ = 1;
};

}  // namespace game
