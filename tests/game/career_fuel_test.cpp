// Fuel: the tank drains by a fixed amount a frame, opens the fuel panel and holds the bus when
// nearly empty, and refills after a payment while the refill gauge closes the panel.
#include <gtest/gtest.h>

#include "engine/audio/Listener.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/career/ControlButton.h"
#include "game/career/fuelbar.h"
#include "game/career/fuelfill.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::SceneObject;
using testing_support::Harness;

// The HUD with its fuel panel (the refill gauge inside it), the tank gauge, and the bus.
class Fuel : public ::testing::Test {
protected:
  Fuel() {
    State().store.carNumber = 1;
    hud = &h.Add<ControlButton>("HUD");
    panel = &h.Make("HUD/FuelPanel");
    refill = &h.Add<engine::Image>("HUD/FuelPanel/Refill");
    h.Find("HUD/FuelPanel/Refill").Add<fuelfill>();
    panel->SetActive(false);
    hud->fuelpnl = panel;
    tank = &h.Add<engine::Image>("HUD/Tank");
    h.Find("HUD/Tank").Add<fuelbar>();
    SceneObject& bus = h.Make("Bus");
    body = &bus.Add<engine::PhysicsBody>();
    body->drag = 0.05f;
    hud->Truck = {&bus};
  }
  SharedState& State() { return Shared(h.Rt()); }
  float& Health() { return State().fuelbar.health; }
  float Listener() { return engine::Listener::Of(h.Rt()).volume; }
  // Steps frames until the fuel panel opens; the number of frames, or -1.
  int FramesUntilLow(int limit) {
    for (int i = 1; i <= limit; ++i) {
      h.Frame();
      if (panel->ActiveSelf()) return i;
    }
    return -1;
  }

  Harness h;
  ControlButton* hud = nullptr;
  SceneObject* panel = nullptr;
  engine::Image* refill = nullptr;
  engine::Image* tank = nullptr;
  engine::PhysicsBody* body = nullptr;
};

TEST_F(Fuel, AFreshLevelShowsAFullTankOnItsFirstFrame) {
  Health() = 3;  // whatever the last level left
  h.Frame();
  EXPECT_FLOAT_EQ(tank->FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(Health(), 100 - fuelbar::kDrain);
}

// At 60 frames a second a full tank lasts about 226 seconds: 95 units at 0.007 a frame.
TEST_F(Fuel, TheTankRunsLowAfterAbout13572FramesThenStopsDrainingAndHoldsTheBus) {
  const int frames = FramesUntilLow(20000);
  EXPECT_NEAR(frames, 13572, 5);
  EXPECT_LT(Health(), 5.0f);
  EXPECT_LE(static_cast<double>(tank->FillAmount()), 0.05);
  EXPECT_EQ(Listener(), 0.0f);
  EXPECT_EQ(body->drag, 2.0f);
  const float left = Health();
  hud->fuelclose();  // the close button, while the tank is low
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(body->drag, 0.05f);
  h.Frame();
  EXPECT_TRUE(panel->ActiveSelf()) << "re-opened on the next frame";
  EXPECT_EQ(body->drag, 2.0f);
  h.Frames(600);
  EXPECT_EQ(Health(), left) << "no drain while low";
  EXPECT_EQ(Listener(), 0.0f);
}

// Per frame, not per second: the same frames drain the same fuel at any frame time or scale.
// Driven from an object that stays active, the tank drains and its picture follows while the
// part of the HUD that holds the picture is hidden (a station hides the top bar).
TEST(FuelGaugeElsewhere, DrainsWhileItsPictureIsHidden) {
  Harness h;
  SceneObject& top = h.Make("HUD/Top");
  auto& picture = h.Add<engine::Image>("HUD/Top/Tank");
  auto& gauge = h.Add<fuelbar>("HUD");
  gauge.healthBar = &picture;
  h.Frame();
  top.SetActive(false);
  h.Frames(100);
  EXPECT_NEAR(Shared(h.Rt()).fuelbar.health, 100 - 101 * fuelbar::kDrain, 1e-3);
  EXPECT_NEAR(picture.FillAmount(), (100 - 100 * fuelbar::kDrain) / 100, 1e-5);
}

TEST(FuelDrain, IsAnAmountPerFrameWhateverTheTimeScaleOrFrameTime) {
  for (float scale : {1.0f, 0.01f, 0.0f}) {
    for (float frame : {1.0f / 60, 0.1f}) {
      Harness h;
      h.Add<engine::Image>("Tank");
      h.Find("Tank").Add<fuelbar>();
      h.Frame(frame);
      h.Time().timeScale = scale;
      const float before = Shared(h.Rt()).fuelbar.health;
      h.Frames(100, frame);
      EXPECT_NEAR(before - Shared(h.Rt()).fuelbar.health, 100 * fuelbar::kDrain, 1e-3) << scale << " " << frame;
    }
  }
}

TEST_F(Fuel, PayingAtTheThresholdRefillsIn190FramesWhileTheRefillGaugeClosesThePanel) {
  ASSERT_GT(FramesUntilLow(20000), 0);
  h.Prefs().SetInt(keys::coins, 500);
  EXPECT_LT(refill->FillAmount(), 0.06f) << "the gauge opened at the tank's fill, not full";
  hud->fuelpnlbtn();
  ASSERT_TRUE(State().ControlButton.fuelfull);
  EXPECT_EQ(h.Prefs().GetInt(keys::coins), 0);

  int closedBy = 0;  // frame at which the refill gauge first closed the panel
  int frames = 0;
  float last = Health();
  while (State().ControlButton.fuelfull && frames < 1000) {
    h.Frame();
    ++frames;
    if (State().ControlButton.fuelfull) {
      EXPECT_GT(Health(), last) << "no drain while refuelling";
      last = Health();
    }
    if (!closedBy && !panel->ActiveSelf()) closedBy = frames;
  }
  EXPECT_EQ(closedBy, 3) << "0.4 a frame from the tank's fill reaches full on the third frame";
  // From just under 5: 191 additions of 0.5, then the closing frame, which drains again.
  EXPECT_EQ(frames, 192);
  EXPECT_GE(last, 100.0f);
  EXPECT_FLOAT_EQ(Health(), last - fuelbar::kDrain);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(body->drag, 0.05f);
  EXPECT_EQ(Listener(), 1.0f);
}

// The closing frame clears the refuel first, so that frame drains again.
TEST_F(Fuel, FromExactlyFiveARefuelTakes190FramesAndTheTankIsNotClamped) {
  struct Case {
    float from;
    int adds;
    float peak;
  };
  for (const Case c : {Case{5, 190, 100}, Case{99.8f, 1, 100.3f}, Case{100, 0, 100}}) {
    h.Frame();
    Health() = c.from;
    State().ControlButton.fuelfull = true;
    int frames = 0;
    float peak = Health();
    while (State().ControlButton.fuelfull && frames < 1000) {
      h.Frame();
      ++frames;
      if (State().ControlButton.fuelfull) peak = Health();
    }
    EXPECT_EQ(frames, c.adds + 1) << c.from << ": the additions, then the closing frame";
    EXPECT_FLOAT_EQ(peak, c.peak) << c.from;
    EXPECT_FLOAT_EQ(Health(), c.peak - fuelbar::kDrain) << c.from;
  }
}

TEST_F(Fuel, NoDrainWhileARefuelRunsEvenAboveTheThreshold) {
  h.Frame();
  Health() = 50;
  State().ControlButton.fuelfull = true;
  h.Frames(10);
  EXPECT_FLOAT_EQ(Health(), 55);
}

// Each opening of the fuel panel starts the refill gauge at the tank's fill: after one
// refuel, the raised gauge would otherwise read full and shut the panel on its first frame.
TEST_F(Fuel, EveryOpeningOfThePanelStartsTheRefillGaugeFromTheTanksFill) {
  h.Frame();
  State().fuelbar.Gethealth = 1.6f;  // what an earlier refuel leaves
  Health() = 30;
  hud->fuel();  // a fuel station
  EXPECT_FLOAT_EQ(refill->FillAmount(), 0.3f);
  h.Frames(3);
  EXPECT_TRUE(panel->ActiveSelf()) << "still open: the player has not paid yet";
  EXPECT_EQ(body->drag, 2.0f);
  h.Prefs().SetInt(keys::coins, 600);
  hud->fuelpnlbtn();
  h.Frame();
  EXPECT_TRUE(panel->ActiveSelf()) << "0.3 + 0.4 is not full yet";
  h.Frame();
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(body->drag, 0.05f);
}

TEST(FuelWithoutHud, ALowTankWithNoHudIsReportedOnceAndStillStopsDraining) {
  Harness h;
  h.Add<engine::Image>("Tank");
  h.Find("Tank").Add<fuelbar>();
  h.Frame();
  Shared(h.Rt()).fuelbar.health = 4;
  h.Frames(50);
  EXPECT_FLOAT_EQ(Shared(h.Rt()).fuelbar.health, 4);
  EXPECT_EQ(h.Log().Count("no HUD (ControlButton)"), 1u);
}

}  // namespace
}  // namespace game
