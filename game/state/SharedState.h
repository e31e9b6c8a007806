#pragma once

namespace game {

class ControlButton;
class ADManager;

// The game's class-level variables: what one scene hands to the next and what components
// tell each other without holding references. One group per owning class, members named as
// the game names them, so code reads state.MainMenu.LevelNumber. Every value here is the
// process-start value; the Runtime owns one SharedState per run, never saves it, and scene
// loads leave it alone. Plain fields: when two components write one in a frame, the later wins.

struct MainMenuStatics {
  int mode = 0;            // 0 standard, 1 and 2 the extra modes
  int LevelNumber = 0;     // career level being played, from 0 (12 levels; 12 after the last)
  int levelNo = 0;         // parking level being played, from 0
  int carNumber = 0;       // bus number that composes the upgrade keys
  bool backStore = false;  // back from the garage: next menu start shows its start panel 1 s
  bool rotBool = false;    // turn the display bus back to its default orientation next frame
};

struct MenuSceneStatics {
  int LevelNo = 0;        // level chosen in the second menu, from 0; also picks the level reward
  int camfar = 0;         // view distance 0, 1, 2
  int controlNumber = 0;  // on-screen control layout 0 or 1
  bool resetall = false;  // next second-menu start opens on its settings panel
};

struct storeStatics {
  int carNumber = 0;           // bus chosen in the store, from 1; 0 until a store has started
  bool rewardedvideo = false;  // a rewarded video finished: the next store frame pays 2000 coins
};

struct PlayerScriptStatics {
  bool Move = false;         // the gate stop has begun
  bool policemove = false;   // the officer walks to the bus
  bool policeTalk = false;   // the officer talks
  bool policemove1 = false;  // the officer turns away; never cleared
};

struct ControlButtonStatics {
  // The HUD the fuel gauge drives: the last HUD to wake. Non-owning; a HUD that is destroyed
  // while this still points at it clears it, so it never outlives its scene.
  ControlButton* Instance = nullptr;
  bool enginestart = false;        // the vehicle's engine sounds run only while true
  bool engineSoundStart = false;   // nothing depends on it
  bool main = false;               // left a level by its home button: second menu skips its intro
  bool fuelfull = false;           // a refuel is in progress
  bool fuelclick = false;          // rewarded video asked for from the fuel panel
  bool toolclick = false;          // rewarded video asked for from the coin panel
  bool rewardedvideoGame = false;  // free refuel on the next HUD frame
  bool rewardedvideotool = false;  // close the coin panel for free on the next HUD frame
};

struct PickupStatics {
  int num = 0;             // passengers boarded at the current station
  int totalPassenger = 0;  // passengers waiting at the current station
};

struct fuelbarStatics {
  float health = 0.0f;     // fuel in the tank, 0 to 100
  float Gethealth = 0.0f;  // fill of the refill gauge
};

struct AudioSystemStatics {
  bool carsound = true;  // which of the two sound-toggle buttons is shown
};

struct GamePlayParkingStatics {
  bool isCompleted = false;
  bool isFailed = false;
  bool isParkingLevel = false;  // left the parking scene from its last level
};

struct PosiionsStatics {
  bool complete = false;  // nothing depends on these two
  bool fail = false;
};

struct ToolPlazaControllerStatics {
  bool ToolAd = false;      // waive the current toll on the next frame
  bool videoclick = false;  // the toll panel asked for the rewarded video
};

struct SkyControllerStatics {
  bool Raingoingtostop = false;  // the rain is ending
};

struct dummyStatics {
  bool AvavtarUpdate = false;  // show the player's own avatar photo
};

struct VehicleSelectionStatics {
  // Item last applied in each garage catalogue this run; "back" restores it.
  int selectskin = 0;
  int selectcolor = 0;
  int selectseat = 0;
  int selecttyre = 0;
  int selectrim = 0;
  int selectlogo = 0;  // counts from 1; 0 for none
  int target = 0;      // orbit camera move requested, 1 to 7; 0 for none
};

struct Kestra_RotateAroundStatics {
  bool isDrag = false;          // a swipe steers the orbit
  bool isMousePressed = false;  // the pointer is down on the drag area
};

struct ADManagerStatics {
  // The single live ad placement manager, or none: callers skip their request then.
  // Non-owning; the manager clears it when it is destroyed while still registered.
  ADManager* Instance = nullptr;
};

struct SharedState {
  MainMenuStatics MainMenu;
  MenuSceneStatics MenuScene;
  storeStatics store;
  PlayerScriptStatics PlayerScript;
  ControlButtonStatics ControlButton;
  PickupStatics Pickup;
  fuelbarStatics fuelbar;
  AudioSystemStatics AudioSystem;
  GamePlayParkingStatics GamePlayParking;
  PosiionsStatics Posiions;
  ToolPlazaControllerStatics ToolPlazaController;
  SkyControllerStatics SkyController;
  dummyStatics dummy;
  VehicleSelectionStatics VehicleSelection;
  Kestra_RotateAroundStatics Kestra_RotateAround;
  ADManagerStatics ADManager;
};

}  // namespace game
