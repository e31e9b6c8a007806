#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Light;
class SoundClip;
class SoundPlayer;
class TextLabel;
}  // namespace engine

namespace game {

// The second menu scene "Menu": its skippable camera intro, panels, level list with locks,
// the quality, shadow and view-distance choosers, the control choice, the music player, the
// quit confirmation and the web links.
class MenuScene : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "MenuScene";
  static void Describe(engine::TypeBuilder<MenuScene>& t);

  static constexpr int kFirstRunBonus = 5000;

  void Start() override;
  void Update() override;

  void ButtonFunction(const std::string& ButtonName);
  void LevelFunction(int LevelName);
  void reset();
  void selectlvl();
  void selectjob();
  void selectstore();
  void CarNumberIncrease();
  void CarNumberDecrease();
  void shadowIncrease();
  void shadowDecrease();
  void camerafarIncrease();
  void camerafarDecrease();
  void controlIncrease();
  void controlDecrease();
  void BtnControl();
  void steeringControl();
  void gyroControl();
  void Exit();
  void yes();
  void no();
  void Open_URL(const std::string& link);

  std::vector<engine::SceneObject*> cams;
  std::vector<engine::SceneObject*> Panels;
  engine::SceneObject* Startscene = nullptr;
  engine::SceneObject* MainCam = nullptr;
  engine::SceneObject* SkipBtn = nullptr;
  engine::SceneObject* storescene = nullptr;
  engine::SceneObject* Menuscene = nullptr;
  engine::SceneObject* coinbar = nullptr;
  engine::TextLabel* TotalCoins = nullptr;
  std::vector<engine::SceneObject*> levellock;
  std::vector<engine::SceneObject*> lvlimg;
  std::vector<engine::SceneObject*> bg;
  std::vector<engine::SceneObject*> qualitytext;
  std::vector<engine::SceneObject*> Qlines;
  std::vector<engine::SceneObject*> shadowtext;
  std::vector<engine::SceneObject*> Shlines;
  std::vector<engine::SceneObject*> cameratxt;
  std::vector<engine::SceneObject*> cameralines;
  engine::Light* light = nullptr;
  engine::SoundPlayer* musicplay = nullptr;
  std::vector<engine::SoundClip*> audios;
  engine::SceneObject* musicstopbtn = nullptr;
  engine::SceneObject* musicplaybtn = nullptr;

  // Chooser state, not scene data: quality option 0 to 3 (the stored "Quality", which the first
  // menu's settings show too), shadow option 0 to 2, music track.
  static constexpr int kQualityOptions = 4;
  int carNumber = 0;
  int shadowNumber = 0;
  int musicL = 0;

private:
  engine::Sequence camcall();
  void SetPanel(int index, bool active);
  void BottomBanners(bool show);
  void TopBanners(bool show);
  void ProfileOrMain();
  void PlayTrack();
  void ShowQuality(int shown, int hidden);
  void ShowShadow(int shown, int hidden);
  void ShowCameraFar(int shown, int hidden);
};

}  // namespace game
