// The career road of the end-to-end scenario, played here step by step from its scene file:
// the vehicle package's autopilot drives the bus into a paying stop, the coin panel takes 500
// coins, and the bus drives on to the finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/content/Content.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

class CareerRoad : public ::testing::Test {
protected:
  void SetUp() override {
    const char* root = std::getenv("BUSLINE_SOURCE_DIR");
    const std::string dir = root ? root : ".";
    Shared(h.Rt()).store.carNumber = 1;
    h.Prefs().SetInt(keys::coins, 600);
    const auto errors =
        engine::content::LoadSceneFileAsActive(h.Rt(), dir + "/tests/e2e/scenes/career_stop.scene.json");
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(errors.empty());
  }
  bool Active(const char* path) { return h.Find(path).ActiveInHierarchy(); }
  std::string Text(const char* path) { return h.Find(path).Get<engine::TextLabel>()->text; }
  float BusZ() { return h.Find("Bus").GetTransform().Position().z; }

  Harness h;
};

TEST_F(CareerRoad, TheBusPaysAtTheStopAndDrivesOnToTheFinish) {
  h.Frames(2);
  EXPECT_EQ(Text("HUD/CameraCount"), "1/4");
  auto& bus = *h.Find("Bus").Get<packages::VehicleController>();
  auto& body = *h.Find("Bus").Get<engine::PhysicsBody>();
  bus.AutopilotSpeed(30);
  bus.DriveThrough("0 0 220");

  // The stop holds the bus half a second, then lets it go with the coin panel open.
  bool held = false;
  for (int i = 0; i < 60 * 9; ++i) {
    h.Frame();
    held = held || body.drag == 2.0f;
  }
  EXPECT_TRUE(held) << "the stop never held the bus";
  EXPECT_TRUE(Active("HUD/CoinPanel")) << "bus at z " << BusZ();
  EXPECT_EQ(Text("HUD/CoinPanel/Balance"), "600");
  EXPECT_EQ(body.drag, 0.05f);
  EXPECT_EQ(h.Rt().Find("Level0/Stop"), nullptr) << "the stop fires once";

  ASSERT_TRUE(h.Find("HUD/CoinPanel/Pay").Get<engine::Button>()->Click());
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100);
  EXPECT_FALSE(Active("HUD/CoinPanel"));
  EXPECT_EQ(Text("HUD/CoinPanel/Balance"), "100");

  h.Seconds(16);
  EXPECT_TRUE(Active("HUD/CompletePanel")) << "bus at z " << BusZ();
  EXPECT_EQ(h.Prefs().GetInt(keys::CareerLevels(0)), 1);
  const int tb = h.Find("HUD").Get<ControlButton>()->TimeBonus();
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 100 + 2 * (2000 + tb)) << "CB and CB2 are one HUD";
  EXPECT_EQ(Text("HUD/CompletePanel/Total"), std::to_string(100 + 2 * (2000 + tb)));
  EXPECT_EQ(body.drag, 2.0f) << "held at the finish";
}

}  // namespace
}  // namespace game
