// The garage screen: purchases, apply / preview / back of every catalogue family, the garage
// start rebuilt from the stored keys, the upgrade ladder, the camera request, and the look
// reaching the level's bus through the shared materials and the design component.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Listener.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/garage/GameplayBusDesign.h"
#include "game/garage/VehicleSelection.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Names every clip a player starts, so a test can tell the upgrade sound from the error sound.
class RecordingDevice : public engine::NullAudioDevice {
public:
  // Keeps a reference, not a copy, so the list must outlive the device.
  explicit RecordingDevice(std::vector<std::string>& started) : started_(started) {}
  // Notes the name first, then leaves the work to the null device, whose voice id goes back to the
  // caller.
  engine::VoiceId Start(const engine::SoundClip& clip, bool loop, float gain) override {
    started_.push_back(clip.name);
    return NullAudioDevice::Start(clip, loop, gain);
  }

private:
  std::vector<std::string>& started_;
};

// Works as find or create: asking twice for one name gives the same object. The garage and the
// level bus share their materials this way, and the tests compare addresses on the strength of it.
template <class T>
T& AssetNamed(engine::Runtime& rt, const std::string& name) {
  return rt.GetAssets().Add<T>(name);
}

engine::SoundClip& Clip(engine::Runtime& rt, const std::string& name) {
  auto& clip = AssetNamed<engine::SoundClip>(rt, name);
  clip.length = 0.5f;
  return clip;
}

// One button per item under a holder: "Skins/Buy3". With `covered`, each button sits under its
// own lock cover ("Seats/Cover3/Buy").
std::vector<engine::SceneObject*> Buttons(engine::Scene& scene, const std::string& holder, const std::string& stem,
                                          int count, bool shown, bool covered = false) {
  // A holder is shared by several calls: the first call for "Skins" creates it, and the later ones
  // add their buttons to the same object.
  engine::SceneObject* parent = scene.Find(holder);
  if (!parent) parent = &scene.CreateObject(holder);
  std::vector<engine::SceneObject*> out;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* at = parent;
    // The cover is the parent, so a button that is active itself is still out of sight while its
    // cover is hidden.
    if (covered) at = &scene.CreateObject("Cover" + std::to_string(i), parent);
    engine::SceneObject& button = scene.CreateObject(covered ? stem : stem + std::to_string(i), at);
    // Sets the state of the button alone; a cover made above keeps its own.
    button.SetActive(shown);
    out.push_back(&button);
  }
  return out;
}

// The garage of the menu scene, with the scene data's initial state: lock covers shown, apply
// and buy buttons hidden, decorations and the logo hidden.
VehicleSelection& BuildGarage(engine::Scene& scene) {
  engine::Runtime& rt = scene.GetRuntime();
  engine::SceneObject& root = scene.CreateObject("Garage");
  root.Add<engine::SoundPlayer>();
  auto& g = root.Add<VehicleSelection>();

  // The garage is handed the panel and no labels, so it finds them through this hierarchy. The
  // Level and Price helpers of the fixture read the same paths, and renaming an object here breaks
  // both.
  engine::SceneObject& panel = scene.CreateObject("Upgrades");
  engine::SceneObject& rows = scene.CreateObject("Rows", &panel);
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& row = scene.CreateObject("Row" + std::to_string(i), &rows);
    engine::SceneObject& holder = scene.CreateObject("Level", &row);
    scene.CreateObject("Label", &holder).Add<engine::TextLabel>();
    scene.CreateObject("Price", &row).Add<engine::TextLabel>();
  }
  g.upgradePanal = &panel;
  g.youHave = &scene.CreateObject("YouHave").Add<engine::TextLabel>();
  // The two clips have different names, which is how a test tells a paid upgrade from a refused
  // one.
  g.upgrade = &Clip(rt, "upgrade");
  g.error = &Clip(rt, "error");

  // Two materials per body: SkinMat is also worn by the level's bus, SkinLockMat is for the
  // display bus. Applying an item writes both, while a preview puts its choice on the lock
  // material. The seat pair works alike.
  g.SkinMat = &AssetNamed<engine::Material>(rt, "SkinMat");
  g.SkinLockMat = &AssetNamed<engine::Material>(rt, "SkinLockMat");
  g.SeatMat = &AssetNamed<engine::Material>(rt, "SeatMat");
  g.SeatLockMat = &AssetNamed<engine::Material>(rt, "SeatLockMat");
  // The array sizes match the catalogue: 16 skins, 8 seats, 7 tyres, 7 rims and 5 logos. Texture 0
  // is also the one placed under a plain colour.
  for (int i = 0; i < 16; ++i) g.skinTexture.push_back(&AssetNamed<engine::Texture>(rt, "skin" + std::to_string(i)));
  for (int i = 0; i < 8; ++i) g.seatTexture.push_back(&AssetNamed<engine::Texture>(rt, "seat" + std::to_string(i)));
  for (int i = 0; i < 7; ++i) g.tyres.push_back(&AssetNamed<engine::Sprite>(rt, "tyre" + std::to_string(i)));
  for (int i = 0; i < 7; ++i) g.rims.push_back(&AssetNamed<engine::Sprite>(rt, "rim" + std::to_string(i)));
  for (int i = 0; i < 5; ++i) g.logos.push_back(&AssetNamed<engine::Sprite>(rt, "logo" + std::to_string(i)));

  engine::SceneObject& bus = scene.CreateObject("Bus");
  // Two wheels, so a test can see that a change reaches more than the first renderer.
  for (int i = 0; i < 2; ++i) {
    g.tyreRenderer.push_back(&scene.CreateObject("Tyre" + std::to_string(i), &bus).Add<engine::SpriteRenderer>());
    g.rimRenderer.push_back(&scene.CreateObject("Rim" + std::to_string(i), &bus).Add<engine::SpriteRenderer>());
  }
  g.LogoObject = &scene.CreateObject("Logo", &bus);
  // Hidden at first, so a visible logo is the work of the garage start or of an operation.
  g.LogoObject->SetActive(false);
  g.logoRenderer = &g.LogoObject->Add<engine::SpriteRenderer>();
  for (int i = 0; i < 5; ++i) {
    g.Personalize.push_back(&scene.CreateObject("Design" + std::to_string(i), &bus));
    g.Personalize.back()->SetActive(false);
  }

  // Skins and colours have a lock button beside the buy button, in an array of its own. Seats,
  // tyres, rims and logos have no such array: their lock is the cover above the buy button.
  g.BuySkinButton = Buttons(scene, "Skins", "Buy", 16, false);
  g.SkinUnlockButton = Buttons(scene, "Skins", "Unlock", 16, false);
  g.SkinLockButton = Buttons(scene, "Skins", "Lock", 16, true);
  g.BuyColorButton = Buttons(scene, "Colors", "Buy", 16, false);
  g.ColorUnlockButton = Buttons(scene, "Colors", "Unlock", 16, false);
  g.ColorLockButton = Buttons(scene, "Colors", "Lock", 16, true);
  g.BuySeatButton = Buttons(scene, "Seats", "Buy", 8, false, true);
  g.SeatUnlockButton = Buttons(scene, "Seats", "Unlock", 8, false);
  g.BuyTyreButton = Buttons(scene, "Tyres", "Buy", 7, false, true);
  g.TyreUnlockButton = Buttons(scene, "Tyres", "Unlock", 7, false);
  g.BuyRimButton = Buttons(scene, "Rims", "Buy", 7, false, true);
  g.RimUnlockButton = Buttons(scene, "Rims", "Unlock", 7, false);
  // These arrays count from 0 although BuyLogoMethod counts from 1, so buying logo 3 concerns
  // Cover2 and Unlock2.
  g.BuyLogoButton = Buttons(scene, "Logos", "Buy", 5, false, true);
  g.LogoUnlockButton = Buttons(scene, "Logos", "Unlock", 5, false);
  g.BuyDesignButton = Buttons(scene, "Designs", "Buy", 5, false);
  // For designs this array holds the overlays. They start hidden, and previewing a design that is
  // not owned shows its overlay together with its buy button.
  g.DesignUnlockButton = Buttons(scene, "Designs", "Overlay", 5, false);

  engine::SceneObject& click = scene.CreateObject("Click");
  // The click has its own player and clip name, so it can be counted apart from the upgrade and
  // error sounds.
  click.Add<engine::SoundPlayer>().clip = &Clip(rt, "click");
  g.ButtonSound = &click;
  g.notEnoughMsg = &scene.CreateObject("NotEnough");
  g.notEnoughMsg->SetActive(false);
  return g;
}

// A level scene's bus: the body on the shared body material, the wheels and decorations that
// GameplayBusDesign dresses.
GameplayBusDesign& BuildLevelBus(engine::Scene& scene) {
  engine::Runtime& rt = scene.GetRuntime();
  engine::SceneObject& bus = scene.CreateObject("LevelBus");
  auto& body = scene.CreateObject("Body", &bus).Add<engine::MeshRenderer>();
  // The same asset name as in BuildGarage, hence the same material object: what the garage wrote
  // to it shows on this body with no copying.
  body.material = &AssetNamed<engine::Material>(rt, "SkinMat");
  scene.CreateObject("Seats", &bus).Add<engine::MeshRenderer>().material = &AssetNamed<engine::Material>(rt, "SeatMat");
  auto& d = bus.Add<GameplayBusDesign>();
  for (int i = 0; i < 7; ++i) d.tyres.push_back(&AssetNamed<engine::Sprite>(rt, "tyre" + std::to_string(i)));
  for (int i = 0; i < 7; ++i) d.rims.push_back(&AssetNamed<engine::Sprite>(rt, "rim" + std::to_string(i)));
  for (int i = 0; i < 5; ++i) d.logos.push_back(&AssetNamed<engine::Sprite>(rt, "logo" + std::to_string(i)));
  // Four wheels here against two on the display bus, so the level has to dress its own number of
  // renderers.
  for (int i = 0; i < 4; ++i) {
    d.tyreRenderer.push_back(&scene.CreateObject("Tyre" + std::to_string(i), &bus).Add<engine::SpriteRenderer>());
    d.rimRenderer.push_back(&scene.CreateObject("Rim" + std::to_string(i), &bus).Add<engine::SpriteRenderer>());
  }
  for (int i = 0; i < 5; ++i) {
    d.Personalize.push_back(&scene.CreateObject("Design" + std::to_string(i), &bus));
    // Hidden until the design component reads the stored keys on the first frame.
    d.Personalize.back()->SetActive(false);
  }
  d.LogoObject = &scene.CreateObject("Logo", &bus);
  d.LogoObject->SetActive(false);
  d.logoRenderer = &d.LogoObject->Add<engine::SpriteRenderer>();
  return d;
}

engine::Color Rgba(int r, int g, int b, int a) { return engine::Color::Bytes(r, g, b, a); }

// A run whose menu scene holds the garage, and a level scene "city" with the level's bus.
class GarageTest : public ::testing::Test {
protected:
  explicit GarageTest(Harness::Options options = {}) : h(std::move(options)) {
    // Installed before a scene loads, so even the first click is recorded. The listener takes
    // ownership of the device; the list of names stays with the fixture.
    engine::Listener::Of(h.Rt()).SetDevice(std::make_unique<RecordingDevice>(sounds));
    // The builder runs at each load of the scene, so g points to the garage of the latest visit. A
    // pointer kept from before a reload must not be used.
    h.DefineScene("MainMenu", [this](engine::Scene& scene) { g = &BuildGarage(scene); });
    // Stays null until a test loads the level.
    h.DefineScene("city", [this](engine::Scene& scene) { bus = &BuildLevelBus(scene); });
  }
  // Opens the menu scene; the garage starts on its first frame.
  void Open() {
    // Loading builds the objects; the frame after it runs the garage start, which reads the stored
    // keys. Keys and materials a start should see must be set before this call.
    h.Load("MainMenu");
    h.Frame();
  }
  void Call(std::string_view op, const engine::OpArg& arg = {}) { h.Call("Garage", "VehicleSelection", op, arg); }
  int Coins() { return h.Prefs().GetInt(keys::coins); }
  int Pref(std::string_view key) { return h.Prefs().GetInt(key); }
  bool Active(std::string_view path) { return h.Find(path).ActiveSelf(); }
  VehicleSelectionStatics& Statics() { return Shared(h.Rt()).VehicleSelection; }
  // Assets are made on first use, so a test may set one up before the scene exists.
  engine::Material& Mat(const std::string& name) { return AssetNamed<engine::Material>(h.Rt(), name); }
  engine::Texture* Tex(const std::string& name) { return &AssetNamed<engine::Texture>(h.Rt(), name); }
  const engine::Sprite* Sprite(const std::string& name) { return &AssetNamed<engine::Sprite>(h.Rt(), name); }
  // Rows are numbered 0 engine, 1 nitro, 2 handling and 3 speed.
  std::string Level(int row) {
    return h.Find("Upgrades/Rows/Row" + std::to_string(row) + "/Level/Label").Get<engine::TextLabel>()->text;
  }
  std::string Price(int row) {
    return h.Find("Upgrades/Rows/Row" + std::to_string(row) + "/Price").Get<engine::TextLabel>()->text;
  }
  int SoundsNamed(const std::string& name) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), name)); }

  // Declared before the harness and so destroyed after it: the recording device inside the harness
  // refers to this list to the end.
  std::vector<std::string> sounds;
  Harness h;
  // Filled in by the scene builder, so null until the menu scene has been loaded.
  VehicleSelection* g = nullptr;
  GameplayBusDesign* bus = nullptr;
};

// ---- Purchases ------------------------------------------------------------------------

TEST_F(GarageTest, PurchasesPayTheExactPriceAndOneCoinShortChangesNothing) {
  // One row per catalogue family. A choiceValue of -1 means the key must not exist after the
  // purchase, which is stricter than reading 0 from it.
  struct Case {
    const char* family;
    const char* op;
    int arg;
    int price;
    std::string key;         // the ownership key written
    const char* preview;     // run before buying (the design preview shows its buy button)
    const char* shownPath;   // shown by a purchase
    const char* hiddenPath;  // hidden by a purchase
    std::string choiceKey;   // a choice key the purchase writes (value), or must not write (-1)
    int choiceValue;
  };
  // The numbering differs by family. Logo 3 has ownership key 3 but button and sprite 2, since
  // BuyLogoMethod counts from 1; design argument 2 has key 3, since BuyDesignMethod counts from 0.
  // The other families use one number throughout.
  const Case cases[] = {
      {"skin", "BuySkinMethod", 3, 15000, keys::skin(3), nullptr, "Skins/Unlock3", "Skins/Lock3", "skinZ", -1},
      {"colour", "BuyColorMethod", 3, 10000, keys::color(3), nullptr, "Colors/Unlock3", "Colors/Lock3", "color", 3},
      {"seat", "BuySeatMethod", 3, 20000, keys::seat(3), nullptr, "Seats/Unlock3", "Seats/Cover3", "seatZ", -1},
      {"tyre", "BuyTyreMethod", 3, 10000, keys::tyre(3), nullptr, "Tyres/Unlock3", "Tyres/Cover3", "tyreSprite", 3},
      {"rim", "BuyRimMethod", 6, 10000, keys::rim(6), nullptr, "Rims/Unlock6", "Rims/Cover6", "rimSprite", 6},
      {"logo", "BuyLogoMethod", 3, 10000, keys::logo(3), nullptr, "Logos/Unlock2", "Logos/Cover2", "logoSprite", 2},
      {"design", "BuyDesignMethod", 2, 10000, keys::Design(3), "PersonalizeFun", "Bus/Design2", "Designs/Overlay2",
       "Design1", -1},
  };
  for (const Case& c : cases) {
    for (const bool enough : {true, false}) {
      SCOPED_TRACE(std::string(c.family) + (enough ? " at the price" : " one coin short"));
      // A harness of its own for each attempt, so no coins or owned items carry over from the one
      // before.
      Harness run;
      run.DefineScene("MainMenu", [](engine::Scene& scene) { BuildGarage(scene); });
      // For the skin this is 15000 and then 14999, the two sides of the price check.
      run.Prefs().SetInt(keys::coins, enough ? c.price : c.price - 1);
      run.Load("MainMenu");
      run.Frame();
      // The overlay starts hidden, so without the preview the purchase would have nothing visible
      // to hide.
      if (c.preview) run.Call("Garage", "VehicleSelection", c.preview, c.arg);
      // Taken after the preview: a refused purchase must leave the previewed state, not the one of
      // the scene's start.
      const bool shownBefore = run.Find(c.shownPath).ActiveSelf();
      const bool hiddenBefore = run.Find(c.hiddenPath).ActiveSelf();
      run.Call("Garage", "VehicleSelection", c.op, c.arg);

      auto* youHave = run.Find("YouHave").Get<engine::TextLabel>();
      if (enough) {
        EXPECT_EQ(run.Prefs().GetInt(keys::coins), 0);
        EXPECT_EQ(run.Prefs().GetInt(c.key), 1);
        EXPECT_EQ(youHave->text, "0") << "a catalogue purchase shows the balance without $";
        EXPECT_FALSE(run.Find("NotEnough").ActiveSelf());
        EXPECT_TRUE(run.Find(c.shownPath).ActiveSelf());
        EXPECT_FALSE(run.Find(c.hiddenPath).ActiveSelf());
        // Colour, tyre, rim and logo purchases store the choice as well; skin, seat and design
        // purchases store ownership alone.
        if (c.choiceValue < 0)
          EXPECT_FALSE(run.Prefs().HasKey(c.choiceKey)) << c.choiceKey;
        else
          EXPECT_EQ(run.Prefs().GetInt(c.choiceKey), c.choiceValue) << c.choiceKey;
      } else {
        EXPECT_EQ(run.Prefs().GetInt(keys::coins), c.price - 1);
        // The key must be absent, not merely 0.
        EXPECT_FALSE(run.Prefs().HasKey(c.key));
        EXPECT_EQ(youHave->text, "");
        EXPECT_TRUE(run.Find("NotEnough").ActiveSelf());
        EXPECT_EQ(run.Find(c.shownPath).ActiveSelf(), shownBefore);
        EXPECT_EQ(run.Find(c.hiddenPath).ActiveSelf(), hiddenBefore);
        EXPECT_FALSE(run.Prefs().HasKey(c.choiceKey)) << c.choiceKey;
      }
    }
  }
}

TEST_F(GarageTest, BoughtLogoBecomesTheBackTargetWhileOtherPurchasesChangeNoSelection) {
  h.Prefs().SetInt(keys::coins, 100000);
  Open();
  Call("BuySkinMethod", 4);
  Call("BuyColorMethod", 4);
  Call("BuySeatMethod", 4);
  Call("BuyTyreMethod", 4);
  Call("BuyRimMethod", 4);
  // The five selections start at 0, so a sum of 0 shows that the purchases above left them alone.
  EXPECT_EQ(
      Statics().selectskin + Statics().selectcolor + Statics().selectseat + Statics().selecttyre + Statics().selectrim,
      0);
  EXPECT_EQ(Mat("SkinMat").mainTexture, nullptr) << "buying a skin does not apply it";
  // The argument and selectlogo count from 1, the stored sprite from 0: buying logo 5 gives
  // selectlogo 5 and sprite 4.
  Call("BuyLogoMethod", 5);
  EXPECT_EQ(Statics().selectlogo, 5);
  EXPECT_EQ(Pref(keys::logoSprite), 4);
  // The six prices add up to 75000, which leaves 25000.
  EXPECT_EQ(Coins(), 100000 - 15000 - 10000 - 20000 - 10000 - 10000 - 10000);
}

TEST_F(GarageTest, AnOwnedItemOrAnItemOutsideTheCatalogueIsNeverCharged) {
  h.Prefs().SetInt(keys::coins, 50000);
  h.Prefs().SetInt(keys::skin(2), 1);
  Open();
  // Owned through the key set above, so this is logged as owned and is not paid a second time.
  Call("BuySkinMethod", 2);
  Call("BuySkinMethod", 0);   // the free skin has no key
  Call("BuySkinMethod", 16);  // no such skin
  Call("BuyLogoMethod", 0);   // logos are numbered from 1 here
  Call("SkinTex", -1);
  EXPECT_EQ(Coins(), 50000);
  // SkinTex with -1 is turned down before it stores anything.
  EXPECT_FALSE(h.Prefs().HasKey(keys::skinZ));
  EXPECT_EQ(h.Log().Count("owned already"), 1u);
  // Skin 0, skin 16, logo 0 and SkinTex with -1 make the four lines; the owned skin has a message
  // of its own.
  EXPECT_EQ(h.Log().Count("no such item"), 4u);
}

// ---- Skins and colours ----------------------------------------------------------------

TEST_F(GarageTest, SkinApplyPreviewAndBack) {
  Open();
  // Counted after the start, so the total at the end covers the operations of this test alone.
  const int clicksBefore = SoundsNamed("click");
  // Buy buttons start hidden; showing this one first makes it visible that applying the skin hides
  // it.
  h.Find("Skins/Buy5").SetActive(true);
  Call("SkinTex", 5);
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin5"));
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin5"));
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_EQ(Pref(keys::skinZ), 5);
  // The two flags tell the next start whether to rebuild a skin or a colour, so applying a skin
  // sets one and clears the other.
  EXPECT_EQ(Pref(keys::SetSkin), 1);
  EXPECT_EQ(Pref(keys::SetColor), 0);
  // This value, and not the stored key, is what backSkin returns to.
  EXPECT_EQ(Statics().selectskin, 5);
  EXPECT_TRUE(g->IfClicked);
  EXPECT_FALSE(Active("Skins/Buy5"));

  // A preview shows on the display bus only, but the level's material gets the neutral tint.
  Mat("SkinMat").SetMainColor(Rgba(1, 2, 3, 4));
  h.Find("Skins/Buy9").SetActive(true);
  // Skin 9 is not owned here; a preview does not ask for ownership and stores no choice.
  Call("SkinLockTex", 9);
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin9"));
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin5"));
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_FALSE(Active("Skins/Buy9"));
  EXPECT_EQ(Pref(keys::skinZ), 5);

  // Set to false so that the change made by backSkin can be seen.
  Shared(h.Rt()).MainMenu.rotBool = false;
  Call("backSkin");
  // Skin 5 was the last one applied, so it replaces the previewed skin 9.
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin5"));
  EXPECT_FALSE(g->IfClicked);
  EXPECT_TRUE(Shared(h.Rt()).MainMenu.rotBool);
  // A second back without a preview restores nothing.
  Mat("SkinLockMat").mainTexture = Tex("skin1");
  Call("backSkin");
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin1"));
  // The four are SkinTex, SkinLockTex and backSkin twice; the second backSkin clicks although it
  // restores nothing.
  EXPECT_EQ(SoundsNamed("click") - clicksBefore, 4) << "every operation starts with the click";
}

TEST_F(GarageTest, ColourTableCarriesItsAlphaAndColourFifteenHasNoRow) {
  const engine::Color rows[] = {
      Rgba(140, 140, 140, 255), Rgba(255, 0, 0, 0),      Rgba(183, 134, 0, 0),   Rgba(13, 183, 0, 0),
      Rgba(0, 109, 83, 0),      Rgba(255, 65, 0, 0),     Rgba(255, 0, 143, 0),   Rgba(0, 12, 176, 0),
      Rgba(0, 218, 255, 0),     Rgba(40, 0, 108, 0),     Rgba(131, 0, 204, 255), Rgba(0, 37, 2, 0),
      Rgba(94, 0, 1, 0),        Rgba(84, 122, 166, 255), Rgba(180, 255, 0, 255),
  };
  // Row 0 is the neutral tint that skins use. Most of the other rows have alpha 0, and the
  // comparison includes it.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(VehicleSelection::ColorRow(i), rows[i]) << "colour " << i;
  // An empty result, not a default colour: the callers then leave the tint as it is.
  EXPECT_FALSE(VehicleSelection::ColorRow(15).has_value());
  EXPECT_FALSE(VehicleSelection::ColorRow(-1).has_value());
}

TEST_F(GarageTest, SkinAndColourReplaceEachOtherAndTheirFlagsAreNeverBothSet) {
  Open();
  // The flags are 0 or 1, so a sum of 2 would mean both are set and the next start would face two
  // looks at once.
  auto neverBoth = [&] { EXPECT_NE(Pref(keys::SetSkin) + Pref(keys::SetColor), 2); };

  // A colour is a tint over texture 0, so the texture of an earlier skin has to go as well.
  Call("SkinColor", 8);
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin0"));
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin0"));
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(0, 218, 255, 0));
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(0, 218, 255, 0));
  EXPECT_EQ(Pref(keys::colorZ), 8);
  EXPECT_EQ(Pref(keys::SetColor), 1);
  EXPECT_EQ(Pref(keys::SetSkin), 0);
  neverBoth();

  Call("SkinTex", 7);
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin7"));
  // The skin brings back the neutral tint; otherwise colour 8 would still tint the new texture.
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_EQ(Pref(keys::SetSkin), 1);
  EXPECT_EQ(Pref(keys::SetColor), 0);
  neverBoth();

  // Colour 15: keys and texture 0, the tint stays as it was.
  Call("SkinColor", 15);
  EXPECT_EQ(Pref(keys::colorZ), 15);
  EXPECT_EQ(Pref(keys::SetColor), 1);
  EXPECT_EQ(Pref(keys::SetSkin), 0);
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin0"));
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin0"));
  // The neutral tint left by skin 7 above, since colour 15 has no row to replace it with.
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(140, 140, 140, 255));
  neverBoth();
}

TEST_F(GarageTest, ColourPreviewAndBackRestoreTheDisplayTintOnly) {
  Open();
  // Puts skin 4 on both materials, so the texture change made by the preview below can be seen.
  Call("SkinTex", 4);
  // Right after a launch selectcolor is 0: back returns the display bus to the neutral tint.
  h.Find("Colors/Buy3").SetActive(true);
  Call("SkinLockColor", 3);
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(13, 183, 0, 0));
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin0"));
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin0")) << "a colour preview puts texture 0 on the bus as well";
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_FALSE(Active("Colors/Buy3"));
  // The preview changed the materials but not the stored choice, so the key still names skin 4.
  EXPECT_EQ(Pref(keys::skinZ), 4);

  Call("backColor");
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(140, 140, 140, 255));
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, Tex("skin0")) << "the texture is not restored";
  EXPECT_FALSE(g->IfClicked);

  // Applying sets the selection to 10, so after the preview of colour 1 the way back leads to row
  // 10, no longer to the neutral tint.
  Call("SkinColor", 10);
  Call("SkinLockColor", 1);
  Call("backColor");
  EXPECT_EQ(Mat("SkinLockMat").color(), Rgba(131, 0, 204, 255));
}

// ---- Seats, tyres, rims, logos --------------------------------------------------------

TEST_F(GarageTest, SeatApplyPreviewAndBack) {
  Open();
  EXPECT_EQ(Mat("SeatMat").mainTexture, Tex("seat0")) << "the start puts the stored seat on";
  // Seats are dressed through materials like the body, so an apply writes both seat materials.
  Call("SeatTex", 2);
  EXPECT_EQ(Mat("SeatMat").mainTexture, Tex("seat2"));
  EXPECT_EQ(Mat("SeatLockMat").mainTexture, Tex("seat2"));
  EXPECT_EQ(Pref(keys::seatZ), 2);
  EXPECT_EQ(Statics().selectseat, 2);

  h.Find("Seats/Cover6/Buy").SetActive(true);
  Call("SeatLockTex", 6);
  EXPECT_EQ(Mat("SeatLockMat").mainTexture, Tex("seat6"));
  // The level's material keeps the applied seat while the display bus shows the previewed one.
  EXPECT_EQ(Mat("SeatMat").mainTexture, Tex("seat2"));
  EXPECT_FALSE(Active("Seats/Cover6/Buy"));
  Call("backSeat");
  EXPECT_EQ(Mat("SeatLockMat").mainTexture, Tex("seat2"));
  EXPECT_FALSE(g->IfClicked);
}

TEST_F(GarageTest, TyreAndRimBackShowTheLastAppliedItemNotTheStoredOne) {
  h.Prefs().SetInt(keys::coins, 20000);
  Open();
  Call("TyreLockTex", 3);
  EXPECT_EQ(g->tyreRenderer[0]->sprite, Sprite("tyre3"));
  EXPECT_EQ(g->tyreRenderer[1]->sprite, Sprite("tyre3"));
  // The preview changed both wheels on screen and stored nothing.
  EXPECT_FALSE(h.Prefs().HasKey(keys::tyreSprite));
  // The purchase stores tyre 3 as the level's choice but leaves the selection at 0, so the back
  // step below puts tyre 0 on the display bus.
  Call("BuyTyreMethod", 3);
  EXPECT_EQ(Pref(keys::tyreSprite), 3);
  Call("backTyre");
  EXPECT_EQ(g->tyreRenderer[0]->sprite, Sprite("tyre0"));
  EXPECT_EQ(Pref(keys::tyreSprite), 3) << "the level still shows the bought tyre";

  Call("RimTex", 2);
  EXPECT_EQ(Pref(keys::rimSprite), 2);
  EXPECT_EQ(Statics().selectrim, 2);
  // Rim 2 was applied before, so previewing rim 5 and going back ends on rim 2 for both wheels.
  Call("RimLockTex", 5);
  EXPECT_EQ(g->rimRenderer[1]->sprite, Sprite("rim5"));
  Call("backRim");
  EXPECT_EQ(g->rimRenderer[0]->sprite, Sprite("rim2"));
  EXPECT_EQ(g->rimRenderer[1]->sprite, Sprite("rim2"));

  Call("TyreTex", 5);
  EXPECT_EQ(Pref(keys::tyreSprite), 5);
  Call("TyreLockTex", 1);
  // The selection is now 5 from TyreTex, so back shows tyre 5 and not the tyre 0 seen earlier.
  Call("backTyre");
  EXPECT_EQ(g->tyreRenderer[1]->sprite, Sprite("tyre5"));
}

TEST_F(GarageTest, LogoBackRightAfterALaunchHidesTheLogoEvenWhenOneIsOwned) {
  // Key number 2 and sprite number 1 stand for the same logo.
  h.Prefs().SetInt(keys::logo(2), 1);
  h.Prefs().SetInt(keys::logoSprite, 1);
  Open();
  EXPECT_TRUE(g->LogoObject->ActiveSelf());
  Call("LogoLockTex", 3);
  EXPECT_EQ(g->logoRenderer->sprite, Sprite("logo3"));
  // selectlogo is still 0, which means no logo was applied in this run, so back hides the object.
  // The stored sprite is untouched.
  Call("backLogo");
  EXPECT_FALSE(g->LogoObject->ActiveSelf());
  EXPECT_EQ(Pref(keys::logoSprite), 1);

  // LogoTex takes the sprite number 1 and records 2. The offset keeps 0 free for "none", and back
  // subtracts it again to find logo1.
  Call("LogoTex", 1);
  EXPECT_TRUE(g->LogoObject->ActiveSelf());
  EXPECT_EQ(Statics().selectlogo, 2);
  Call("LogoLockTex", 4);
  Call("backLogo");
  EXPECT_TRUE(g->LogoObject->ActiveSelf());
  EXPECT_EQ(g->logoRenderer->sprite, Sprite("logo1"));
}

TEST_F(GarageTest, DesignPreviewShowsItsBuyButtonAndBackKeepsOnlyOwnedDesigns) {
  // Design keys count from 1 and the Personalize array from 0, so keys 2 and 4 light up elements 1
  // and 3.
  h.Prefs().SetInt(keys::Design(2), 1);
  h.Prefs().SetInt(keys::Design(4), 1);
  Open();
  EXPECT_TRUE(g->Personalize[1]->ActiveSelf());
  EXPECT_TRUE(g->Personalize[3]->ActiveSelf());
  EXPECT_FALSE(g->Personalize[4]->ActiveSelf());

  // Design 4 is not owned, so it appears on the bus along with its buy button and overlay.
  Call("PersonalizeFun", 4);
  EXPECT_TRUE(g->Personalize[4]->ActiveSelf());
  EXPECT_TRUE(Active("Designs/Buy4"));
  EXPECT_TRUE(Active("Designs/Overlay4"));
  Call("PersonalizeFun", 1);  // owned: its buy button and overlay go, the other preview's too
  EXPECT_FALSE(Active("Designs/Buy1"));
  EXPECT_FALSE(Active("Designs/Overlay1"));
  EXPECT_FALSE(Active("Designs/Buy4"));

  // Back sets the decorations by ownership: the previewed design 4 goes, the owned designs 1 and 3
  // stay.
  Call("PersonalizeBack");
  EXPECT_FALSE(g->Personalize[4]->ActiveSelf());
  EXPECT_TRUE(g->Personalize[1]->ActiveSelf());
  EXPECT_TRUE(g->Personalize[3]->ActiveSelf());
  EXPECT_FALSE(g->Personalize[0]->ActiveSelf());
}

// ---- Garage start ---------------------------------------------------------------------

TEST_F(GarageTest, FreshStartShowsLevelZeroAndOnlyTheFreeItemsAndLeavesTheBodyAlone) {
  // A texture and a tint the start would not pick by itself, so a write to the body material would
  // be noticed.
  Mat("SkinMat").mainTexture = Tex("skin3");
  Mat("SkinMat").SetMainColor(Rgba(9, 9, 9, 9));
  // The storage counts its writes; the count after the start must equal this one.
  const int writesBefore = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage()).writes;
  Open();
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Level(row), "Lvl 0");
    // The price shown is that of the next level, and with no stored key it reads 0: the first
    // upgrade is free.
    EXPECT_EQ(Price(row), "$0");
  }
  EXPECT_EQ(Mat("SkinMat").mainTexture, Tex("skin3"));
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(9, 9, 9, 9));
  // With neither flag stored the start has no body look to rebuild, so the display material keeps
  // its empty texture.
  EXPECT_EQ(Mat("SkinLockMat").mainTexture, nullptr);
  EXPECT_EQ(Mat("SeatMat").mainTexture, Tex("seat0"));
  EXPECT_FALSE(g->LogoObject->ActiveSelf());
  // Begins at 1 because item 0 is free and has no ownership key.
  for (int i = 1; i < 16; ++i) {
    EXPECT_TRUE(g->SkinLockButton[i]->ActiveSelf());
    EXPECT_FALSE(g->SkinUnlockButton[i]->ActiveSelf());
    EXPECT_TRUE(g->ColorLockButton[i]->ActiveSelf());
  }
  EXPECT_TRUE(h.Find("Tyres/Cover1").ActiveSelf());
  EXPECT_EQ(g->tyreRenderer[0]->sprite, Sprite("tyre0"));
  EXPECT_EQ(g->rimRenderer[0]->sprite, Sprite("rim0"));
  EXPECT_EQ(g->youHave->text, "");
  EXPECT_EQ(static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage()).writes, writesBefore)
      << "the start writes no key";
}

TEST_F(GarageTest, StartRebuildsTheStoredLook) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    const char* texture;  // on both body materials
    engine::Color tint;   // on both body materials
  };
  // In the last row the tint stays at the 5, 5, 5, 5 given to the materials below, because colour
  // 15 has no row in the table.
  const Case cases[] = {
      {"colour 8", {{"SetColor", 1}, {"colorZ", 8}}, "skin0", Rgba(0, 218, 255, 0)},
      {"skin 7", {{"SetSkin", 1}, {"skinZ", 7}}, "skin7", Rgba(140, 140, 140, 255)},
      {"colour 15 keeps the tint", {{"SetColor", 1}, {"colorZ", 15}}, "skin0", Rgba(5, 5, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness run;
    for (const auto& [key, value] : c.stored) run.Prefs().SetInt(key, value);
    run.DefineScene("MainMenu", [](engine::Scene& scene) { BuildGarage(scene); });
    // Done before the scene loads; the start would otherwise have run already and its effect on
    // the tint could not be told.
    for (const char* name : {"SkinMat", "SkinLockMat"})
      AssetNamed<engine::Material>(run.Rt(), name).SetMainColor(Rgba(5, 5, 5, 5));
    run.Load("MainMenu");
    run.Frame();
    for (const char* name : {"SkinMat", "SkinLockMat"}) {
      const auto* m = run.Rt().GetAssets().Find<engine::Material>(name);
      EXPECT_EQ(m->mainTexture, run.Rt().GetAssets().Find<engine::Texture>(c.texture)) << name;
      EXPECT_EQ(m->color(), c.tint) << name;
    }
  }
}

TEST_F(GarageTest, StartShowsEveryOwnedItemAndTheStoredChoices) {
  // One owned item per family, often the last one of its array, to cover the upper end of the
  // start's loops.
  for (const std::string& key :
       {keys::skin(15), keys::color(1), keys::seat(7), keys::tyre(6), keys::rim(1), keys::logo(3), keys::Design(5)})
    h.Prefs().SetInt(key, 1);
  h.Prefs().SetInt(keys::seatZ, 7);
  h.Prefs().SetInt(keys::tyreSprite, 6);
  h.Prefs().SetInt(keys::rimSprite, 1);
  h.Prefs().SetInt(keys::logoSprite, 2);
  Open();
  EXPECT_TRUE(g->SkinUnlockButton[15]->ActiveSelf());
  EXPECT_FALSE(g->SkinLockButton[15]->ActiveSelf());
  // The neighbour without a key stays locked, so the key number and the button number line up.
  EXPECT_TRUE(g->SkinLockButton[14]->ActiveSelf());
  EXPECT_TRUE(g->ColorUnlockButton[1]->ActiveSelf());
  EXPECT_FALSE(g->ColorLockButton[1]->ActiveSelf());
  EXPECT_TRUE(g->SeatUnlockButton[7]->ActiveSelf());
  EXPECT_FALSE(h.Find("Seats/Cover7").ActiveSelf());
  EXPECT_FALSE(h.Find("Tyres/Cover6").ActiveSelf());
  EXPECT_TRUE(g->TyreUnlockButton[6]->ActiveSelf());
  EXPECT_FALSE(h.Find("Rims/Cover1").ActiveSelf());
  EXPECT_TRUE(g->LogoUnlockButton[2]->ActiveSelf());
  EXPECT_FALSE(h.Find("Logos/Cover2").ActiveSelf());
  EXPECT_TRUE(h.Find("Logos/Cover1").ActiveSelf());
  EXPECT_TRUE(g->Personalize[4]->ActiveSelf());
  // An owned design must not offer its purchase again.
  EXPECT_FALSE(g->BuyDesignButton[4]->ActiveSelf());
  // The three stored choices are put on here without a selection being set.
  EXPECT_EQ(Mat("SeatMat").mainTexture, Tex("seat7"));
  EXPECT_EQ(Mat("SeatLockMat").mainTexture, Tex("seat7"));
  EXPECT_EQ(g->tyreRenderer[1]->sprite, Sprite("tyre6"));
  EXPECT_EQ(g->rimRenderer[1]->sprite, Sprite("rim1"));
  // Only "logo3" owned: the logo is shown, with the stored sprite.
  EXPECT_TRUE(g->LogoObject->ActiveSelf());
  EXPECT_EQ(g->logoRenderer->sprite, Sprite("logo2"));
}

TEST_F(GarageTest, SelectionsStartAtZeroInEveryRunAndAreNeverLoaded) {
  Open();
  Call("SkinTex", 5);
  Call("TyreTex", 4);
  // Sprite number 2, recorded as selection 3.
  Call("LogoTex", 2);
  EXPECT_EQ(Statics().selectskin, 5);
  // Another visit in the same run keeps them.
  h.Load("MainMenu");
  h.Frame();
  // The garage object was rebuilt by the load, but the selection lives in the shared state of the
  // run and survives it.
  EXPECT_EQ(Statics().selectskin, 5);

  Harness::Options options;
  // The second harness gets a copy of the stored keys and nothing else, which is what a restart of
  // the game keeps.
  options.storage = CopyOfStore(h);
  Harness restarted(std::move(options));
  restarted.DefineScene("MainMenu", [](engine::Scene& scene) { BuildGarage(scene); });
  restarted.Load("MainMenu");
  restarted.Frame();
  const auto& s = Shared(restarted.Rt()).VehicleSelection;
  EXPECT_EQ(s.selectskin + s.selecttyre + s.selectlogo + s.target, 0);
  auto& assets = restarted.Rt().GetAssets();
  // The look itself is rebuilt from the stored skin 5, although the selection is 0.
  EXPECT_EQ(assets.Find<engine::Material>("SkinLockMat")->mainTexture, assets.Find<engine::Texture>("skin5"));
  // Back after a launch returns the display bus to item 0, not to the stored choice.
  restarted.Call("Garage", "VehicleSelection", "SkinLockTex", 9);
  // The selection of 0 decides, so back shows skin 0 while the stored choice is 5.
  restarted.Call("Garage", "VehicleSelection", "backSkin");
  EXPECT_EQ(assets.Find<engine::Material>("SkinLockMat")->mainTexture, assets.Find<engine::Texture>("skin0"));
  restarted.Call("Garage", "VehicleSelection", "backTyre");
  EXPECT_EQ(restarted.Find("Bus/Tyre0").Get<engine::SpriteRenderer>()->sprite, assets.Find<engine::Sprite>("tyre0"));
  // Going back changes what is shown and leaves the stored tyre alone.
  EXPECT_EQ(restarted.Prefs().GetInt(keys::tyreSprite), 4);
}

TEST_F(GarageTest, ShortArraysAndStoredNumbersOutsideThemSkipTheStepWithALogLine) {
  // Skin 9 is a valid catalogue number but lies past the three textures left below; tyre 40 lies
  // outside the array of seven.
  h.Prefs().SetInt(keys::SetSkin, 1);
  h.Prefs().SetInt(keys::skinZ, 9);
  h.Prefs().SetInt(keys::tyreSprite, 40);
  // The arrays are cut inside the builder, before the first frame, so the garage start already
  // runs with them.
  h.DefineScene("Short", [this](engine::Scene& scene) {
    g = &BuildGarage(scene);
    g->skinTexture.resize(3);
    g->Personalize.resize(2);
    // Without the panel there are no labels to write, yet an upgrade must still store its level.
    g->upgradePanal = nullptr;
  });
  h.Load("Short");
  h.Frame();
  EXPECT_TRUE(h.Log().Contains("skinTexture has 3 elements, element 9 is needed"));
  EXPECT_TRUE(h.Log().Contains("tyres has 7 elements, element 40 is needed"));
  // The texture step was skipped on its own; the tint that follows it was still set.
  EXPECT_EQ(Mat("SkinMat").mainTexture, nullptr);
  EXPECT_EQ(Mat("SkinMat").color(), Rgba(140, 140, 140, 255)) << "the steps that can run still do";
  Call("PersonalizeBack");
  // Skin 12 is within the catalogue of 16, so the choice is stored even though this texture array
  // has no such element.
  Call("SkinTex", 12);
  // Runs without coins because the first level costs 0, and ends with level 1 in the key.
  Call("EngineUpgrade");
  EXPECT_EQ(Pref(keys::skinZ), 12);
  EXPECT_EQ(Pref(keys::LvlEngine(0)), 1);
}

// ---- Upgrades -------------------------------------------------------------------------

TEST_F(GarageTest, UpgradeLadderCosts45000ToMaxThenOnlyPlaysTheErrorSound) {
  // The two function pointers build the key names for a car number, which lets one loop check four
  // upgrades.
  struct Case {
    const char* op;
    int row;
    std::string (*level)(int);
    std::string (*price)(int);
  };
  const Case cases[] = {{"EngineUpgrade", 0, &keys::LvlEngine, &keys::priceEngine},
                        {"NitroUpgrade", 1, &keys::LvlNitro, &keys::priceNitro},
                        {"HandlingUpgrade", 2, &keys::LvlHandle, &keys::priceHandle},
                        {"SpeedUpgrade", 3, &keys::LvlSpeed, &keys::priceSpeed}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The steps cost 0, 1000, 2000 and so on up to 9000, which is 45000 in all, so the tenth step
    // ends at 0 coins.
    h.Prefs().SetInt(keys::coins, 45000);
    // Drops the sounds of the previous ladder, so the counts below belong to this one.
    sounds.clear();
    for (int step = 1; step <= 10; ++step) {
      Call(c.op);
      EXPECT_EQ(Level(c.row), "Lvl " + std::to_string(step));
      // The label shows the price of the next step, $1000 after step 1. After step 10 there is
      // none, so it reads Max.
      EXPECT_EQ(Price(c.row), step == 10 ? "Max" : "$" + std::to_string(step * 1000));
      // After n steps 500 * n * (n - 1) has been spent. After step 4 that is 0 + 1000 + 2000 +
      // 3000 = 6000, which leaves $39000.
      EXPECT_EQ(g->youHave->text, "$" + std::to_string(45000 - 500 * step * (step - 1)));
    }
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(h.Prefs().GetInt(c.level(0)), 10);
    // The stored price still rises to 10000 at the top level, although the label no longer shows a
    // number.
    EXPECT_EQ(h.Prefs().GetInt(c.price(0)), 10000);
    EXPECT_EQ(SoundsNamed("upgrade"), 10);
    EXPECT_EQ(SoundsNamed("error"), 0);

    // More than any step costs, so the refusal below comes from the level and not from the
    // balance.
    h.Prefs().SetInt(keys::coins, 99999);
    // A marker text: the refused upgrade must not rewrite the balance label.
    g->youHave->text = "unchanged";
    Call(c.op);
    EXPECT_EQ(SoundsNamed("error"), 1);
    EXPECT_EQ(Coins(), 99999);
    EXPECT_EQ(h.Prefs().GetInt(c.level(0)), 10);
    EXPECT_EQ(h.Prefs().GetInt(c.price(0)), 10000);
    EXPECT_EQ(g->youHave->text, "unchanged");
    EXPECT_FALSE(h.Prefs().HasKey(c.level(1))) << "the garage only writes the keys of MainMenu.carNumber";
  }
  // A new visit shows "Max" on every row at the top level.
  h.Load("MainMenu");
  h.Frame();
  // The loop above took each row to level 10, and the start reads Max from the stored level.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Price(row), "Max");
}

TEST_F(GarageTest, UpgradeOneCoinShortPlaysErrorAndChangesNothing) {
  // The last step of the ladder: level 9 costs 9000, and the balance is one coin below.
  h.Prefs().SetInt(keys::LvlNitro(0), 9);
  h.Prefs().SetInt(keys::priceNitro(0), 9000);
  h.Prefs().SetInt(keys::coins, 8999);
  Open();
  EXPECT_EQ(Level(1), "Lvl 9");
  EXPECT_EQ(Price(1), "$9000");
  Call("NitroUpgrade");
  EXPECT_EQ(SoundsNamed("error"), 1);
  EXPECT_EQ(SoundsNamed("upgrade"), 0);
  EXPECT_EQ(Coins(), 8999);
  EXPECT_EQ(Pref(keys::LvlNitro(0)), 9);
  EXPECT_EQ(Level(1), "Lvl 9");
  // Empty as it was at the start; a refusal does not fill in the balance.
  EXPECT_EQ(g->youHave->text, "");
  h.Prefs().SetInt(keys::coins, 9000);
  // With exactly 9000 the same call goes through, so the check accepts a balance equal to the
  // price.
  Call("NitroUpgrade");
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Level(1), "Lvl 10");
  EXPECT_EQ(Price(1), "Max");
  // Upgrades write the balance with a $ sign, unlike the catalogue purchases.
  EXPECT_EQ(g->youHave->text, "$0");
}

TEST_F(GarageTest, UpgradeKeysFollowMainMenuCarNumber) {
  // Set before the scene opens, because the start already reads the level and price keys of this
  // car.
  Shared(h.Rt()).MainMenu.carNumber = 3;
  h.Prefs().SetInt(keys::LvlSpeed(3), 4);
  h.Prefs().SetInt(keys::priceSpeed(3), 4000);
  // A different level for car 0: if the wrong key were read, the row would show "Lvl 8".
  h.Prefs().SetInt(keys::LvlSpeed(0), 8);
  Open();
  EXPECT_EQ(Level(3), "Lvl 4");
  EXPECT_EQ(Price(3), "$4000");
  h.Prefs().SetInt(keys::coins, 4000);
  Call("SpeedUpgrade");
  // Only the keys of car 3 move on; the level of car 0 stays at 8.
  EXPECT_EQ(Pref(keys::LvlSpeed(3)), 5);
  EXPECT_EQ(Pref(keys::LvlSpeed(0)), 8);
}

// ---- Camera request -------------------------------------------------------------------

TEST_F(GarageTest, CameratargetsStoresTheMoveAndTurnsTheBusBack) {
  Open();
  Call("Cameratargets", 7);
  // This scene holds no orbit camera that would carry out the request and clear it, so the number
  // can be read back.
  EXPECT_EQ(Statics().target, 7);
  EXPECT_TRUE(Shared(h.Rt()).MainMenu.rotBool);
  // An unknown move is dropped and the earlier request stays.
  Call("Cameratargets", 9);
  EXPECT_EQ(Statics().target, 7) << "no such move";
}

// ---- The look in play -----------------------------------------------------------------

TEST_F(GarageTest, TheLevelBusWearsTheGarageMaterialsAndTheStoredParts) {
  // Enough for the tyre and the design at 10000 each; the colour and the seat are applied here
  // without a purchase.
  h.Prefs().SetInt(keys::coins, 20000);
  Open();
  Call("SkinColor", 8);
  Call("SeatTex", 3);
  Call("BuyTyreMethod", 2);  // bought, never applied with its own button
  // The preview shows the design, and the purchase after it stores the key that the level reads.
  Call("PersonalizeFun", 0);
  Call("BuyDesignMethod", 0);
  h.Load("city");
  h.Frame();
  ASSERT_NE(bus, nullptr);
  const auto* body = h.Find("LevelBus/Body").Get<engine::MeshRenderer>();
  EXPECT_EQ(body->material, &Mat("SkinMat"));
  // Colour 8 arrives as texture 0 plus its tint, through the shared material and not through a
  // key.
  EXPECT_EQ(body->material->mainTexture, Tex("skin0"));
  EXPECT_EQ(body->material->color(), Rgba(0, 218, 255, 0));
  EXPECT_EQ(h.Find("LevelBus/Seats").Get<engine::MeshRenderer>()->material->mainTexture, Tex("seat3"));
  // Buying alone stored tyre 2, and that is enough for the level.
  for (auto* r : bus->tyreRenderer) EXPECT_EQ(r->sprite, Sprite("tyre2"));
  // No rim was chosen, so the missing key reads as 0.
  for (auto* r : bus->rimRenderer) EXPECT_EQ(r->sprite, Sprite("rim0"));
  EXPECT_TRUE(bus->Personalize[0]->ActiveSelf());
  EXPECT_FALSE(bus->LogoObject->ActiveSelf());
}

TEST_F(GarageTest, LevelBusDesignFromStoredKeys) {
  // A null logoSprite means that the renderer keeps no sprite at all, which is what happens while
  // no logo is owned.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    std::vector<bool> designs;
    bool logoShown;
    const char* logoSprite;
  };
  // The logo row pairs ownership key 4 with sprite 3, the same logo under its two numberings.
  const Case cases[] = {
      {"fresh", {}, {false, false, false, false, false}, false, nullptr},
      {"logo4 with sprite 3", {{"logo4", 1}, {"logoSprite", 3}}, {false, false, false, false, false}, true, "logo3"},
      {"designs 1 and 5", {{"Design1", 1}, {"Design5", 1}}, {true, false, false, false, true}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness run;
    for (const auto& [key, value] : c.stored) run.Prefs().SetInt(key, value);
    // Filled in by the scene builder during Load, so it can be used only after that call.
    GameplayBusDesign* d = nullptr;
    run.DefineScene("city", [&d](engine::Scene& scene) { d = &BuildLevelBus(scene); });
    run.Load("city");
    run.Frame();
    auto& assets = run.Rt().GetAssets();
    // None of the rows stores a tyre or a rim, so the wheels show item 0 in each case.
    for (auto* r : d->tyreRenderer) EXPECT_EQ(r->sprite, assets.Find<engine::Sprite>("tyre0"));
    for (auto* r : d->rimRenderer) EXPECT_EQ(r->sprite, assets.Find<engine::Sprite>("rim0"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->Personalize[i]->ActiveSelf(), c.designs[i]) << "design " << i;
    EXPECT_EQ(d->LogoObject->ActiveSelf(), c.logoShown);
    EXPECT_EQ(d->logoRenderer->sprite, c.logoSprite ? assets.Find<engine::Sprite>(c.logoSprite) : nullptr);
    // The writes made by the test itself are the whole count: 0 for the first row and 2 for each
    // of the others.
    EXPECT_EQ(static_cast<engine::MemoryPrefsStorage&>(run.Prefs().Storage()).writes, static_cast<int>(c.stored.size()))
        << "reads keys only";
  }
}

}  // namespace
}  // namespace game
