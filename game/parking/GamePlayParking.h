#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The parking HUD and scene controller: shows the level chosen in the menu, holds the bus
// until the engine is started, and runs pause, resume, replay, next, home, the horn and a
// small music player.
class GamePlayParking : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "GamePlayParking";
  static void Describe(engine::TypeBuilder<GamePlayParking>& t) {
    t.Field("Bus", &GamePlayParking::Bus)
        .Field("Level", &GamePlayParking::Level)
        .Field("Panel", &GamePlayParking::Panel)
        .Field("Img", &GamePlayParking::Img)
        .Field("musicpanel", &GamePlayParking::musicpanel)
        .Field("audios", &GamePlayParking::audios)
        .Field("musicplay", &GamePlayParking::musicplay)
        .Field("horn", &GamePlayParking::horn)
        .Field("clickSound", &GamePlayParking::clickSound)
        .Field("_chanceText", &GamePlayParking::_chanceText)
        .Field("musicL", &GamePlayParking::musicL)
        .Op("Paused", &GamePlayParking::Paused)
        .Op("Resume", &GamePlayParking::Resume)
        .Op("Replay", &GamePlayParking::Replay)
        .Op("Next", &GamePlayParking::Next)
        .Op("Home", &GamePlayParking::Home)
        .Op("ButtonFunction", &GamePlayParking::ButtonFunction)
        .Op("SoundStart", &GamePlayParking::SoundStart)
        .Op("BtnDown", &GamePlayParking::BtnDown)
        .Op("BtnUp", &GamePlayParking::BtnUp)
        .Op("Music", &GamePlayParking::Music);
  }

  // Panel entries and rating images by meaning.
  static constexpr std::size_t kFailPanel = 0, kPausePanel = 1, kCompletePanel = 2;

  std::vector<engine::SceneObject*> Bus;    // 0: the bus, held until the engine starts
  std::vector<engine::SceneObject*> Level;  // one group per parking level
  std::vector<engine::SceneObject*> Panel;  // fail, pause, completion
  std::vector<engine::SceneObject*> Img;    // rating for 3, 2, and 1 or fewer chances left
  engine::SceneObject* musicpanel = nullptr;
  std::vector<engine::SoundClip*> audios;  // the music tracks
  engine::SoundPlayer* musicplay = nullptr;
  engine::SoundPlayer* horn = nullptr;
  engine::SoundPlayer* clickSound = nullptr;
  engine::TextLabel* _chanceText = nullptr;
  int musicL = 0;  // the current track

  void Paused();
  void Resume();
  void Replay();
  void Next();
  void Home();
  void ButtonFunction();  // engine start
  void SoundStart();      // the bus may drive
  void BtnDown();
  void BtnUp();
  void Music(const std::string& button);

  void Start() override;

  // Used by the bus's PlayerParking. An index past the array's end is skipped with a log line.
  void ShowPanel(std::size_t index, bool show);
  void ShowImage(std::size_t index, bool show);
  void SetChanceText(const std::string& text);

private:
  void Show(const std::vector<engine::SceneObject*>& objects, std::size_t index, bool show, std::string_view what);
  void SetBusKinematic(bool kinematic);
  void SetTrack(int track);
};

}  // namespace game
