/*
 * Runs the main menu from the stored preferences and the shared game state. Start pays the
 * first-run bonus, fetches the two animators, puts earlier hires and unlocks back on screen and
 * starts the slideshow. Update then copies the coin and gold totals into the labels, so code that
 * earns or spends need not touch them. Button handlers leave their choices in the shared state or
 * the preferences. A purchase first needs SpendCoins to succeed, then sets a key to 1 and switches
 * the objects; Start reads the same key on the next visit.
 */
#include "game/frontend/MainMenu.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/FrontendUtil.h"
#include "game/services/ADManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"

namespace game {

void MainMenu::Describe(engine::TypeBuilder<MainMenu>& t) {
  t.Field("StartCamera", &MainMenu::StartCamera)
      .Field("StoreCamera", &MainMenu::StoreCamera)
      .Field("BusDoor", &MainMenu::BusDoor)
      .Field("Main", &MainMenu::Main)
      .Field("startpanel", &MainMenu::startpanel)
      .Field("Ads1", &MainMenu::Ads1)
      .Field("Ads2", &MainMenu::Ads2)
      .Field("Ads3", &MainMenu::Ads3)
      .Field("totalCoins", &MainMenu::totalCoins)
      .Field("totalreward", &MainMenu::totalreward)
      .Field("totalmoney", &MainMenu::totalmoney)
      .Field("Gold", &MainMenu::Gold)
      .Field("ButtonSound", &MainMenu::ButtonSound)
      .Field("Money", &MainMenu::Money)
      .Field("ModeLock1", &MainMenu::ModeLock1)
      .Field("ModeLock2", &MainMenu::ModeLock2)
      .Field("Bus", &MainMenu::Bus)
      .Field("targetRotation", &MainMenu::targetRotation)
      .Field("LevelDescription", &MainMenu::LevelDescription)
      .Field("parkingLevelButtons", &MainMenu::parkingLevelButtons)
      .Field("DriverHire", &MainMenu::DriverHire)
      .Field("DriverEmploye", &MainMenu::DriverEmploye)
      .Field("FreeMoneyButtons", &MainMenu::FreeMoneyButtons)
      .Field("notEnoughMsg", &MainMenu::notEnoughMsg);
  // StoreCam, BackStore and StartMenu are also passed to Invoke as strings, so renaming one means
  // changing those calls too.
  t.Op("UnlockLevels", &MainMenu::UnlockLevels)
      .Op("ShowHideAds", &MainMenu::ShowHideAds)
      .Op("StoreCam", &MainMenu::StoreCam)
      .Op("BackStore", &MainMenu::BackStore)
      .Op("StartMenu", &MainMenu::StartMenu)
      .Op("Modes", &MainMenu::Modes)
      .Op("Levels", &MainMenu::Levels)
      .Op("ParkingLevels", &MainMenu::ParkingLevels)
      .Op("MenuSelection", &MainMenu::MenuSelection)
      .Op("ChangeControlbtnz", &MainMenu::ChangeControlbtnz)
      .Op("ChangeControlSteering", &MainMenu::ChangeControlSteering)
      .Op("SetDefaultRotation", &MainMenu::SetDefaultRotation)
      .Op("Open_URL", &MainMenu::Open_URL)
      .Op("Ad", &MainMenu::Ad)
      .Op("ShowRewarded", &MainMenu::ShowRewarded)
      .Op("Driver", &MainMenu::Driver)
      .Op("DiverHiring", &MainMenu::DiverHiring)
      .Op("FreeMoneyButton", &MainMenu::FreeMoneyButton)
      .Op("FreeMoney", &MainMenu::FreeMoney)
      .Op("Topbtn", &MainMenu::Topbtn)
      .Op("BuyMode", &MainMenu::BuyMode);
}

void MainMenu::Start() {
  auto& shared = Shared(*this);
  auto& prefs = GetPrefs();
  GetTime().timeScale = 1;
  // Start only raises this flag; the first Update turns the bus and clears it.
  shared.MainMenu.rotBool = true;
  // The key is set to 1 in the same block that pays, so later visits skip the bonus.
  if (prefs.GetInt(keys::onceOnce) == 0) {
    prefs.SetInt(keys::onceOnce, 1);
    EarnCoins(prefs, kFirstRunBonus);
  }
  shared.MainMenu.carNumber = 0;
  // Either pointer stays null when its object is not assigned, which is why MenuSelection tests
  // both before use.
  Cam = StartCamera ? StartCamera->Get<engine::AnimationController>() : nullptr;
  Door = BusDoor ? BusDoor->Get<engine::AnimationController>() : nullptr;
  // "BackCar" leaves this flag in the shared state. It is consumed here: the start panel covers
  // the menu for one second, then StartMenu hides it, and clearing the flag keeps the next visit
  // from repeating this.
  if (shared.MainMenu.backStore) {
    Show(startpanel, true);
    Invoke("StartMenu", 1);
    shared.MainMenu.backStore = false;
  }
  Driver();
  if (prefs.GetInt(keys::m(1)) == 1) Show(ModeLock1, false);
  if (prefs.GetInt(keys::m(2)) == 1) Show(ModeLock2, false);
  UnlockLevels();
  StartSequence("AdsGame", AdsGame());
}

// The three coin labels show the same stored total, read again each frame, so a reward or purchase
// appears without any call from the code that made it.
void MainMenu::Update() {
  auto& prefs = GetPrefs();
  SetNumber(totalCoins, prefs.GetInt(keys::coins));
  SetNumber(totalreward, prefs.GetInt(keys::coins));
  SetNumber(totalmoney, prefs.GetInt(keys::coins));
  SetNumber(Gold, prefs.GetInt(keys::gold));
  auto& shared = Shared(*this);
  // A one-shot request raised by Start, "selectCar" and SetDefaultRotation. It is cleared before
  // the null test, so a scene without a bus or target drops the request instead of retrying each
  // frame.
  if (shared.MainMenu.rotBool) {
    shared.MainMenu.rotBool = false;
    if (Bus && targetRotation) Bus->GetTransform().SetRotation(targetRotation->GetTransform().Rotation());
  }
}

void MainMenu::UnlockButton(engine::SceneObject* element) {
  if (!element) return;
  // Child 1 is the lock image by convention. The count is checked first because an element with
  // fewer than two children has no such child; the button is made clickable either way.
  if (element->ChildCount() > 1)
    element->Child(1).SetActive(false);
  else
    GetLog().Warning(element->Path() + ": a level button has no lock image at child 1");
  if (auto* button = element->Get<engine::Button>()) button->interactable = true;
}

// The two lists use their keys differently. ParkingLevel(i) opens button i itself, while
// CareerLevels(i) opens button i + 1, so a completed career level 0 opens entry 1. Writing the
// bound as i + 1 < size() also keeps an empty list from wrapping around, as size() - 1 would.
void MainMenu::UnlockLevels() {
  auto& prefs = GetPrefs();
  for (std::size_t i = 0; i < parkingLevelButtons.size(); ++i)
    if (prefs.GetInt(keys::ParkingLevel(static_cast<int>(i))) == 1) UnlockButton(parkingLevelButtons[i]);
  // A completed career level opens the button of the level after it; the last has none.
  for (std::size_t i = 0; i + 1 < LevelDescription.size(); ++i)
    if (prefs.GetInt(keys::CareerLevels(static_cast<int>(i))) == 1) UnlockButton(LevelDescription[i + 1]);
}

// Each word is a transition between views, not a full state. "garage" trades the top pair for the
// smart banner and "garageback" reverses that; "loading" hides the bottom right banner, which
// "back" shows again. An unknown word, or no ad manager, changes nothing.
void MainMenu::ShowHideAds(const std::string& ad) {
  ADManager* ads = Ads(*this);
  if (!ads) return;
  if (ad == "exit") {
    ads->ShowBannerBottomLeft();
    ads->ShowBannerBottomRight();
  } else if (ad == "no") {
    ads->HideBannerBottomLeft();
    ads->HideBannerBottomRight();
  } else if (ad == "garage") {
    ads->HideBannerTopLeft();
    ads->HideBannerTopRight();
    ads->ShowBannerSmart();
  } else if (ad == "garageback") {
    ads->HideBannerSmart();
    ads->ShowBannerTopLeft();
    ads->ShowBannerTopRight();
  } else if (ad == "loading") {
    ads->HideBannerBottomRight();
    ads->ShowInterstitial();
  } else if (ad == "back") {
    ads->ShowBannerBottomRight();
  }
}

void MainMenu::StoreCam() {
  Show(StartCamera, false);
  Show(StoreCamera, true);
}

void MainMenu::BackStore() { Show(Main, true); }

void MainMenu::StartMenu() { Show(startpanel, false); }

void MainMenu::Modes(int index) { Shared(*this).MainMenu.mode = index; }

void MainMenu::Levels(int i) { Shared(*this).MainMenu.LevelNumber = i; }

// The level number is stored before the load so that the parking scene can read it. Career levels
// take another way: Levels stores the number and "play" loads the city scene.
void MainMenu::ParkingLevels(int level) {
  Shared(*this).MainMenu.levelNo = level;
  GetScenes().Load(scenes::parkingIndex);
}

// Dispatches on the exact text the button passes; other text just plays the click.
void MainMenu::MenuSelection(const std::string& str) {
  PlayClick(ButtonSound);
  auto& shared = Shared(*this);
  if (str == "selectCar") {
    if (Cam) Cam->SetBool("Menu", true);
    if (Door) Door->SetBool("DoorOpen", false);
    shared.MainMenu.rotBool = true;
    // The camera swap waits 1.1 seconds, so the camera and door animations started above get time
    // on screen before StoreCam hides StartCamera.
    Invoke("StoreCam", 1.1f);
  }
  if (str == "BackCar") {
    shared.MainMenu.backStore = true;
    Invoke("BackStore", 0);
    if (Door) Door->SetBool("DoorOpen", true);
  }
  if (str == "play") StartSequence("LaodingCall", LaodingCall());
  if (str == "yes") GetRuntime().Quit();
  if (str == "policy") OpenConfiguredLink(*this, "privacyPolicy");
  if (str == "rateus") OpenStorePage(*this);
  if (str == "more") OpenConfiguredLink(*this, "moreGames");
}

void MainMenu::ChangeControlbtnz() {
  PlayClick(ButtonSound);
  GetPrefs().SetInt(keys::Control, kButtonControl);
}

void MainMenu::ChangeControlSteering() {
  PlayClick(ButtonSound);
  GetPrefs().SetInt(keys::Control, kSteeringControl);
}

void MainMenu::SetDefaultRotation() { Shared(*this).MainMenu.rotBool = true; }

void MainMenu::Open_URL(const std::string& link) { OpenLinkArgument(*this, link); }

void MainMenu::Ad(const std::string& link) { OpenLinkArgument(*this, link); }

void MainMenu::ShowRewarded() {}

engine::Sequence MainMenu::LaodingCall() {
  // Both waits in real time, so the level starts whatever the time scale. The second wait is
  // measured from the command, so frame lengths never add up to more than 2.5 seconds.
  const double start = GetTime().unscaledTime;
  // If this wait really ends 0.53 seconds after the start, the next one lasts 2.5 - 0.53 = 1.97
  // seconds.
  co_await engine::WaitRealtime(0.5);
  co_await engine::WaitRealtime(start + 2.5 - GetTime().unscaledTime);
  GetScenes().Load(scenes::cityIndex);
}

engine::Sequence MainMenu::AdsGame() {
  // Each pass is one cycle; looping here is the same as starting a fresh copy each time.
  for (;;) {
    // The wait comes first, so the slides stay as the scene sets them for one second. After that
    // each step switches all three, leaving exactly one visible whatever was shown before.
    co_await engine::Wait(1);
    Show(Ads1, true);
    Show(Ads2, false);
    Show(Ads3, false);
    co_await engine::Wait(1);
    Show(Ads1, false);
    Show(Ads2, true);
    Show(Ads3, false);
    co_await engine::Wait(1);
    Show(Ads1, false);
    Show(Ads2, false);
    Show(Ads3, true);
  }
}

// ---- Drivers, free money and modes -------------------------------------------------------

void MainMenu::ShowHired(int hire) {
  // Both arrays are indexed by hire, so entry i of each must belong to the same driver.
  Show(At(*this, DriverHire, hire, "DriverHire"), false);
  Show(At(*this, DriverEmploye, hire, "DriverEmploye"), true);
}

// Restores earlier hires at scene start: a stored D(3) of 1 hides DriverHire[2] and shows
// DriverEmploye[2].
void MainMenu::Driver() {
  auto& prefs = GetPrefs();
  for (int n = 1; n <= 10; ++n)
    if (prefs.GetInt(keys::D(n)) == 1) ShowHired(n - 1);
}

void MainMenu::DiverHiring(int hire) {
  PlayClick(ButtonSound);
  auto& prefs = GetPrefs();
  // The range test must stay first, since && then stops before kDriverPrices is read outside its
  // ten entries. Hire 2 costs 12000 coins and sets D(3). A refused purchase falls through to the
  // message below.
  if (hire >= 0 && hire <= 9 && SpendCoins(prefs, kDriverPrices[hire], CoinTest::AtLeast(kDriverPrices[hire]))) {
    prefs.SetInt(keys::D(hire + 1), 1);
    ShowHired(hire);
    return;
  }
  Show(notEnoughMsg, true);
}

void MainMenu::FreeMoneyButton() {
  PlayClick(ButtonSound);
  auto& prefs = GetPrefs();
  // The order here must match both the FreeMoneyButtons array and the numbers FreeMoney accepts,
  // because position i stands for the same offer in all three.
  const std::string_view channels[] = {keys::yt, keys::fb, keys::inst, keys::share};
  for (int i = 0; i < 4; ++i)
    if (prefs.GetInt(channels[i]) == 1) Show(At(*this, FreeMoneyButtons, i, "FreeMoneyButtons"), false);
}

void MainMenu::FreeMoney(int money) {
  PlayClick(ButtonSound);
  auto& prefs = GetPrefs();
  struct Channel {
    std::string_view key;
    std::string_view link;  // configured as "links.<link>"
  };
  // Indexed by the button's number: 1 pays 3000 coins, sets the fb key, hides button 1 and opens
  // "links.socialPage".
  static constexpr Channel kChannels[] = {
      {keys::yt, "videoChannel"}, {keys::fb, "socialPage"}, {keys::inst, "developerPage"}};
  if (money >= 0 && money <= 2) {
    const Channel& channel = kChannels[money];
    EarnCoins(prefs, kFreeMoney);
    prefs.SetInt(channel.key, 1);
    Show(At(*this, FreeMoneyButtons, money, "FreeMoneyButtons"), false);
    OpenConfiguredLink(*this, channel.link);
    Show(Money, true);
  } else if (money == 3) {
    // Offer 3 has no link of its own, so it stays outside the table and just pays, marks its key
    // and hides its button.
    EarnCoins(prefs, kFreeMoney);
    Show(Money, true);
    prefs.SetInt(keys::share, 1);
    Show(At(*this, FreeMoneyButtons, 3, "FreeMoneyButtons"), false);
  }
}

void MainMenu::Topbtn(int) { PlayClick(ButtonSound); }

void MainMenu::BuyMode(int mode) {
  if (mode != 1 && mode != 2) return;
  auto& prefs = GetPrefs();
  // For whole coins, more than 69999 means at least 70000, so a player with exactly the price can
  // buy. Too few coins ends the call with no message and the lock still showing.
  if (!SpendCoins(prefs, kModePrice, CoinTest::MoreThan(kModePrice - 1))) return;
  prefs.SetInt(keys::m(mode), 1);
  Show(mode == 1 ? ModeLock1 : ModeLock2, false);
}

}  // namespace game
