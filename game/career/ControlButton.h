#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class SoundClip;
class SoundPlayer;
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

// The career level's heads-up display: engine start and stop, mirrors, music and horn, pause,
// and the four panels through which a level talks to the player (complete, fail, coin, fuel).
// Completing a level pays its reward and a time bonus into "coins" and marks the level done.
// A scene may hold two; each keeps its own panels, and the bus calls both.
class ControlButton : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ControlButton";
  static void Describe(engine::TypeBuilder<ControlButton>& t);

  // Prices and amounts.
  static constexpr int kStopPrice = 500;
  static constexpr int kFuelPrice = 500;
  static constexpr int kTimeBonusMin = 100;  // drawn from 100 to 499
  static constexpr int kTimeBonusMax = 499;
  // The level reward by MenuScene.LevelNo; other values pay none.
  static constexpr int kLevelRewards[] = {2000, 3500, 3800, 4000, 4500, 4700, 5100, 5350, 5600, 5800};
  static constexpr float kMusicStep = 150;  // seconds each background track plays

  // Scene data.
  engine::SceneObject* completepanel = nullptr;
  engine::SceneObject* failpnl = nullptr;
  engine::SceneObject* pausepnl = nullptr;
  engine::SceneObject* coinpnl = nullptr;
  engine::SceneObject* fuelpnl = nullptr;
  engine::SceneObject* Loadingpanel = nullptr;
  engine::SceneObject* musicpanel = nullptr;
  engine::SceneObject* musicstopbtn = nullptr;
  engine::SceneObject* musicplaybtn = nullptr;
  engine::SceneObject* mapbtn = nullptr;
  engine::SceneObject* rightmirror = nullptr;
  engine::SceneObject* leftmirror = nullptr;
  engine::SceneObject* rightmirrorFrame = nullptr;
  engine::SceneObject* leftmirrorFrame = nullptr;
  std::vector<engine::SceneObject*> Truck;    // entry n - 1 is the bus of store number n
  std::vector<engine::SceneObject*> buttons;  // pictures whose transparency follows `volume`
  engine::Slider* volume = nullptr;
  engine::TextLabel* CameraCount = nullptr;
  engine::TextLabel* lvlcoins = nullptr;
  engine::TextLabel* timeBonus = nullptr;
  engine::TextLabel* TotalCoins = nullptr;
  engine::TextLabel* Coinspnltxt = nullptr;
  engine::TextLabel* fuelpnlcoins = nullptr;
  std::vector<engine::SoundClip*> audios;  // background music, at least 4
  engine::SoundPlayer* musicplay = nullptr;
  engine::SoundPlayer* horn = nullptr;
  engine::SoundPlayer* clickSound = nullptr;

  // Called by the bus, the drop point and the fuel gauge.
  void complete();
  void fail();
  void coin();
  void fuel();
  void fuelclose();

  // Bound to buttons.
  void ButtonFunction(const std::string& button);
  void Pause();
  void resume();
  void restart();
  void next();
  void Home();
  void coinpnlbtn();
  void fuelpnlbtn();
  void watchvedio();
  void watchvedioTool();
  void cancel();
  void changealpha();
  void SoundStart();
  void BtnDown();
  void BtnUp();
  void Open_URL(const std::string& link);
  void coinpnlbtn1();
  void fuelpnlbtn1();

  // Read back by tests: this scene's time bonus and the mirror state.
  int TimeBonus() const { return tb; }
  int MirrorState() const { return mirror; }
  int MusicTrack() const { return musicL; }
  // The level complete or failed panel has been shown: the level's result is final.
  bool ResultShown() const { return completed_ || failed_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

private:
  engine::Sequence soundcall();
  engine::Sequence nextcall();
  void SideMirror();
  void PlayTrack(int index);
  engine::SceneObject* PlayedBus(bool* reported);
  // The balance on the coin and fuel panels, and on the complete panel once it shows.
  void ShowBalance(int coins);
  void HidePanelsUnderTheResult();

  int mirror = 0;
  int musicL = 0;
  int a = 0;
  float alpha = 0;
  int tb = 0;
  int shownCoins_ = 0;      // the balance the labels show
  bool completed_ = false;  // complete() has drawn the total
  bool failed_ = false;
  bool reportedFuelBus_ = false;   // fuel() runs every frame while the tank is low
  bool reportedCloseBus_ = false;  // fuelclose() likewise while refuelling
  bool reportedMusic_ = false;
  char cameraText_[16] = {};
};

// The level's result shows on the scene's HUD: roadside components that would hold the bus or
// open a panel stand back.
bool LevelResultShown(const engine::Behaviour& anyone);

}  // namespace game
