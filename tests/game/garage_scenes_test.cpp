// The garage fixture scene files of the end-to-end scenarios, played here through the same
// buttons: they load without an error, their wiring reaches the operations, and the look
// bought in the garage scene reaches the bus of the level scene loaded after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Plays the garage through its scene files instead of building objects in code. OpenMenu registers
// the level scene under its name and makes the menu scene active; the tests then press buttons by
// object path and read labels, sprites and stored keys to see what each press did. Bought and
// applied items travel to the level through the stored keys and the shared material assets.
std::string Scenes() {
  // Without the variable the path is relative, so the tests then have to run from the source root.
  const char* root = std::getenv("BUSLINE_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/e2e/scenes/";
}

class GarageScenes : public ::testing::Test {
protected:
  void OpenMenu() {
    // The file is read when the scene is loaded by name, so its errors are reported at that point
    // and not while the menu opens.
    h.DefineScene("garage_level", [](engine::Scene& scene) {
      for (const auto& e : engine::content::LoadSceneFile(Scenes() + "garage_level.scene.json", scene))
        ADD_FAILURE() << e.ToString();
    });
    const auto errors = engine::content::LoadSceneFileAsActive(h.Rt(), Scenes() + "garage_menu.scene.json");
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(errors.empty());
    // The garage fills its labels on the first frame, so nothing is read before it.
    h.Frame();
  }
  void Press(const char* path) {
    auto* button = h.Find(path).Get<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_TRUE(button->Click()) << path;
  }
  std::string Text(const char* path) { return h.Find(path).Get<engine::TextLabel>()->text; }
  const engine::Asset* Sprite(const char* path) { return h.Find(path).Get<engine::SpriteRenderer>()->sprite; }
  engine::Material& Mat(const char* name) { return *h.Rt().GetAssets().Find<engine::Material>(name); }
  const engine::Asset* Asset(const char* type, const char* name) { return h.Rt().GetAssets().Find(type, name); }

  Harness h;
};

TEST_F(GarageScenes, BusSkinAndTyreBoughtInTheGarageShowOnTheLevelBus) {
  // Exactly the price of the three purchases: 45000 for the bus, 15000 for the skin and 10000 for
  // the tyre. The balance goes 70000, 25000, 10000, 0.
  h.Prefs().SetInt(keys::coins, 70000);
  OpenMenu();
  EXPECT_EQ(Shared(h.Rt()).store.carNumber, 1);
  EXPECT_EQ(Text("Garage/Upgrades/Rows/Row0/Level/Label"), "Lvl 0");

  Press("Store/Right");
  EXPECT_EQ(Text("Store/PriceTag/Price"), "45K$");
  Press("Store/Buy");
  // The ownership key counts from 0 while carNumber counts from 1: the second bus is car(1) here
  // and carNumber 2 in the level.
  EXPECT_EQ(h.Prefs().GetInt(keys::car(1)), 1);
  EXPECT_EQ(Text("Store/Total"), "25000");

  Press("Garage/Skins/Lock3");
  h.Call("Garage", "VehicleSelection", "BuySkinMethod", 3);
  EXPECT_EQ(Text("Garage/YouHave"), "10000");
  // Buying the skin does not put it on; this button applies it.
  Press("Garage/Skins/Unlock3");
  // Pressing the lock cover previews the tyre on the display bus before it is paid for.
  Press("Garage/Tyres/Cover2");
  EXPECT_EQ(Sprite("DisplayBus/Tyre1"), Asset("Sprite", "GarageTyre2"));
  h.Call("Garage", "VehicleSelection", "BuyTyreMethod", 2);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 0);
  Press("Garage/Tyres/Unlock2");

  h.Rt().GetScenes().Load("garage_level");
  h.Frames(2);
  EXPECT_EQ(h.Rt().GetScenes().ActiveName(), "garage_level");
  EXPECT_EQ(Shared(h.Rt()).store.carNumber, 2);
  const auto* body = h.Find("LevelBus/Body").Get<engine::MeshRenderer>();
  EXPECT_EQ(body->material, &Mat("GarageSkinMat"));
  EXPECT_EQ(body->material->mainTexture, Asset("Texture", "GarageSkin3"));
  EXPECT_EQ(body->material->color(), engine::Color::Bytes(140, 140, 140, 255));
  for (const char* tyre : {"LevelBus/Tyre0", "LevelBus/Tyre3"}) EXPECT_EQ(Sprite(tyre), Asset("Sprite", "GarageTyre2"));
  EXPECT_FALSE(h.Find("LevelBus/Logo").ActiveSelf());
  // A step that cannot run leaves this text in the log, so a count of zero covers both scenes
  // played above.
  EXPECT_EQ(h.Log().Count("step skipped"), 0u);
}

TEST_F(GarageScenes, UpgradeCameraAndRefusalButtonsReachTheirOperations) {
  h.Prefs().SetInt(keys::coins, 100);
  OpenMenu();
  // With no stored price the first level costs 0, so the label moves on to $1000 and the balance
  // stays at $100.
  Press("Garage/Upgrades/Engine");
  EXPECT_EQ(Text("Garage/Upgrades/Rows/Row0/Price"), "$1000");
  EXPECT_EQ(Text("Garage/YouHave"), "$100");
  // Going to the next bus and back makes the store show the first bus again, now with the new
  // engine level.
  Press("Store/Right");
  Press("Store/Left");
  EXPECT_EQ(Text("Store/Specs/Spec0/Rows/Row0/Level"), "Lvl 1");
  Press("Store/Right");
  // 100 coins against 45000: the purchase is refused and the message opens.
  Press("Store/Buy");
  EXPECT_TRUE(h.Find("Store/NotEnough").ActiveSelf());
  Press("Store/NotEnough/Ok");
  EXPECT_FALSE(h.Find("Store/NotEnough").ActiveSelf());
  Press("Garage/CamSeat");
  // The button only stores a request; the camera acts on it during the next frame.
  h.Frame();
  EXPECT_TRUE(h.Find("SeatCam").ActiveSelf());
  Press("Garage/CamBack");
  h.Frame();
  EXPECT_FALSE(h.Find("SeatCam").ActiveSelf());
}

TEST_F(GarageScenes, TheLevelSceneLoadsOnItsOwn) {
  // Ownership keys of logos count from 1 and sprites from 0, so logo 4 goes with sprite 3.
  h.Prefs().SetInt(keys::logo(4), 1);
  h.Prefs().SetInt(keys::logoSprite, 3);
  const auto errors = engine::content::LoadSceneFileAsActive(h.Rt(), Scenes() + "garage_level.scene.json");
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  h.Frame();
  EXPECT_TRUE(h.Find("LevelBus/Logo").ActiveSelf());
  EXPECT_EQ(Sprite("LevelBus/Logo"), Asset("Sprite", "GarageLogo3"));
}

}  // namespace
}  // namespace game
