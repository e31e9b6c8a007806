#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
class TextLabel;
}  // namespace engine

namespace game {

// The main menu scene's controller: first-run coins, coin labels, mode and level choice and the
// level start, the view to the garage and back, banner switching, the control choice, the web
// links and the promotional slideshow; also driver hiring, free money and the two extra modes.
class MainMenu : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MainMenu";
  static void Describe(engine::TypeBuilder<MainMenu>& t);

  // Driver n is hire index n - 1 and stored key "D" + n.
  static constexpr int kDriverPrices[10] = {10100, 11500, 12000, 13300, 14200, 15000, 16600, 17600, 18900, 19900};
  static constexpr int kFreeMoney = 3000;
  static constexpr int kModePrice = 70000;
  static constexpr int kFirstRunBonus = 5000;
  // The value ChangeControlSteering stores: the level scenes pick the steering wheel only for 0.
  static constexpr int kSteeringControl = 0;
  static constexpr int kButtonControl = 2;

  void Start() override;
  void Update() override;

  // Level lists, ads, views.
  void UnlockLevels();
  void ShowHideAds(const std::string& ad);
  void StoreCam();
  void BackStore();
  void StartMenu();
  void Modes(int index);
  void Levels(int i);
  void ParkingLevels(int level);
  void MenuSelection(const std::string& str);
  void ChangeControlbtnz();
  void ChangeControlSteering();
  void SetDefaultRotation();
  void Open_URL(const std::string& link);
  void Ad(const std::string& link);
  void ShowRewarded();

  // Drivers, free money, modes.
  void Driver();
  void DiverHiring(int hire);
  void FreeMoneyButton();
  void FreeMoney(int money);
  void Topbtn(int glow);
  void BuyMode(int mode);

  engine::SceneObject* StartCamera = nullptr;
  engine::SceneObject* StoreCamera = nullptr;
  engine::SceneObject* BusDoor = nullptr;
  engine::SceneObject* Main = nullptr;
  engine::SceneObject* startpanel = nullptr;
  engine::SceneObject* Ads1 = nullptr;
  engine::SceneObject* Ads2 = nullptr;
  engine::SceneObject* Ads3 = nullptr;
  engine::TextLabel* totalCoins = nullptr;
  engine::TextLabel* totalreward = nullptr;
  engine::TextLabel* totalmoney = nullptr;
  engine::TextLabel* Gold = nullptr;
  engine::SceneObject* ButtonSound = nullptr;
  engine::SceneObject* Money = nullptr;
  engine::SceneObject* ModeLock1 = nullptr;
  engine::SceneObject* ModeLock2 = nullptr;
  engine::SceneObject* Bus = nullptr;
  engine::SceneObject* targetRotation = nullptr;
  std::vector<engine::SceneObject*> LevelDescription;
  std::vector<engine::SceneObject*> parkingLevelButtons;
  std::vector<engine::SceneObject*> DriverHire;
  std::vector<engine::SceneObject*> DriverEmploye;
  std::vector<engine::SceneObject*> FreeMoneyButtons;
  engine::SceneObject* notEnoughMsg = nullptr;

private:
  engine::Sequence LaodingCall();
  engine::Sequence AdsGame();
  void UnlockButton(engine::SceneObject* element);
  void ShowHired(int hire);

  // Fetched at scene start from StartCamera and BusDoor.
  engine::AnimationController* Cam = nullptr;
  engine::AnimationController* Door = nullptr;
};

}  // namespace game
