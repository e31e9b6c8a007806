/*
 * Checks a controller that advances a time of day from 0 to 1 and derives the sun's angle and
 * intensity, the ambient light and the sky materials from it. The day begins in a hold, which
 * scheduled Staycall calls lift. Tests of the moving day therefore run one frame for Start, end
 * the hold and set a time through Day::Moving, then step one more frame and compare. The expected
 * fades are worked out from the frame length and the controller's speed fields.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/world/DayNightController.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using engine::Material;
using testing_support::Harness;

// A level with a sun, a day sky in use and a night sky.
struct Day {
  explicit Day(float start) {
    sun = &h.Add<engine::Light>("Sun");
    sun->intensity = 0.8f;
    sun->GetTransform().SetLocalEulerAngles({50, 30, 0});
    daySky = &h.Rt().GetAssets().Add<Material>("day");
    nightSky = &h.Rt().GetAssets().Add<Material>("night");
    Render().skybox = daySky;
    Render().ambientLight = {0.5f, 0.5f, 0.5f, 1};
    c = &h.Add<DayNightController>("Day");
    c->sun = sun;
    // Index 0 is the sky for the day and index 1 the one for the night; the tests on the skybox
    // rely on this order.
    c->sky = {daySky, nightSky};
    c->currentTimeOfDay = start;
  }
  engine::RenderSettings& Render() { return engine::RenderSettings::Of(h.Rt()); }
  // Ends the hold and puts the day at t, as the frame step would find it.
  void Moving(float t) {
    // Called directly instead of waiting for the schedule. Run a frame before using this, so that
    // Start has already set the sky and stored the sun's intensity.
    c->Staycall();
    c->currentTimeOfDay = t;
  }
  Harness h;
  engine::Light* sun = nullptr;
  Material* daySky = nullptr;
  Material* nightSky = nullptr;
  DayNightController* c = nullptr;
};

TEST(WorldDayNight, StartSetsTheSkyAndRemembersTheSun) {
  Day d(0.5f);
  d.h.Frame();
  EXPECT_EQ(d.daySky->GetFloat("_AtmosphereThickness"), 1.0f);
  EXPECT_EQ(d.daySky->GetFloat("_Exposure"), 1.5f);
  // The intensity stored here is the base for the later fades, which scale 0.8 and not the current
  // value.
  EXPECT_EQ(d.c->SunInitialIntensity(), 0.8f);
  EXPECT_TRUE(d.c->StayDay());
}

// From 0.32 the day holds 2.5 s, jumps to 0.36, and moves on only once every Staycall
// scheduled during the hold has fired.
TEST(WorldDayNight, HoldInTheLateMorningThenMovesOnFrom036) {
  Day d(0.32f);
  d.h.Frames(150);  // calls scheduled on frames 1 to 150, the first due on frame 151
  EXPECT_EQ(d.c->currentTimeOfDay, 0.32f);
  EXPECT_TRUE(d.c->StayDay());
  d.h.Frame();
  EXPECT_EQ(d.c->currentTimeOfDay, 0.36f);
  EXPECT_FALSE(d.c->StayDay());
  d.h.Frames(150);  // frame 151 scheduled one more; the last fires on frame 301
  EXPECT_EQ(d.c->currentTimeOfDay, 0.36f);
  EXPECT_FALSE(d.c->IsInvoking("Staycall"));
  d.h.Frame();
  // A full day lasts 120 s, so one frame adds 1/60 / 120, about 0.00014.
  EXPECT_NEAR(d.c->currentTimeOfDay, 0.36f + Harness::kFrame / 120.0f, 1e-6f);
  d.h.Seconds(12);  // a tenth of a day
  EXPECT_NEAR(d.c->currentTimeOfDay, 0.46f, 1e-3f);
}

TEST(WorldDayNight, AStartOutsideTheHoldWindowNeverMoves) {
  Day d(0.0f);
  const engine::Quat rotation = d.sun->GetTransform().LocalRotation();
  // Longer than a whole 120 s day, so a clock that moved at all would be noticed.
  d.h.Seconds(130);
  EXPECT_EQ(d.c->currentTimeOfDay, 0.0f);
  EXPECT_EQ(d.sun->intensity, 0.8f);
  EXPECT_EQ(d.sun->GetTransform().LocalRotation(), rotation);
  EXPECT_EQ(d.Render().ambientLight, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(WorldDayNight, SunTurnsAndFadesWithTheTimeOfDay) {
  struct Case {
    float t;
    float intensity;  // times the initial intensity
  };
  // The light rises from 0.23 to 0.25 and falls from 0.73 to 0.75. At 0.24 that is (0.24 - 0.23) /
  // 0.02 = 0.5, and at 0.74 it is 1 - 0.01 / 0.02 = 0.5.
  const Case cases[] = {{0.1f, 0},  {0.23f, 0},    {0.24f, 0.5f}, {0.25f, 1}, {0.5f, 1},
                        {0.73f, 1}, {0.74f, 0.5f}, {0.75f, 0},    {0.77f, 0}};
  for (const Case& c : cases) {
    Day d(0.5f);
    d.h.Frame();
    d.Moving(c.t);
    d.h.Frame();
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(d.sun->intensity, 0.8f * c.intensity, 1e-4f);
    // Noon gives 0.5 * 360 - 90 = 90 degrees, and 0.25 gives 0. The time set by Moving is used,
    // not the advanced one: a frame's step would turn the sun 0.05 degrees, more than the
    // tolerance.
    const engine::Quat expected = engine::Quat::Euler(c.t * 360 - 90, 170, 0);
    EXPECT_LT(engine::Angle(d.sun->GetTransform().LocalRotation(), expected), 0.01f);
  }
}

TEST(WorldDayNight, From078TheNightPartDimsAndLeavesTheSunAlone) {
  Day d(0.5f);
  d.c->speed = 10;
  d.h.Frame();
  d.Moving(0.5f);
  d.h.Frame();  // a day frame turns and lights the sun
  const engine::Quat rotation = d.sun->GetTransform().LocalRotation();
  const float intensity = d.sun->intensity;
  d.Moving(0.78f);
  d.h.Frame();
  // A change of 1 takes speed seconds, here 10, so a frame takes off 1/60 / 10, about 0.0017.
  const float step = Harness::kFrame / 10.0f;
  EXPECT_EQ(d.sun->GetTransform().LocalRotation(), rotation);
  EXPECT_EQ(d.sun->intensity, intensity);
  EXPECT_NEAR(d.c->ChangeSkyColor(), 1 - step, 1e-6f);
  EXPECT_NEAR(d.daySky->GetFloat("_AtmosphereThickness"), 1 - step, 1e-6f);
  // The fade counts down from 1 on its own, so the exposure drops to just under 1 and does not
  // continue from the 1.5 set by Start. The ambient light likewise leaves its 0.5.
  EXPECT_NEAR(d.daySky->GetFloat("_Exposure"), 1 - step, 1e-6f);
  EXPECT_NEAR(d.Render().ambientLight.r, 1 - step, 1e-6f);
  EXPECT_EQ(d.Render().skybox, d.daySky) << "the night sky comes at 0.95";
}

TEST(WorldDayNight, NightSkyFromO95RaisesItsExposureOnlyTo06) {
  Day d(0.5f);
  d.c->speed1 = 0.5f;  // a change of 1 in half a second
  d.c->speed = 0.1f;   // and the atmosphere fade done within a second
  d.h.Frame();
  d.Moving(0.96f);
  d.c->timeMultiplier = 0;  // stay at 0.96
  d.h.Frame();
  EXPECT_EQ(d.Render().skybox, d.nightSky);
  // 1/60 / 0.5 is about 0.033 a frame, so 0.6 is reached after some 18 frames, well within the
  // second stepped below.
  EXPECT_NEAR(d.c->ChangeSkyExp(), Harness::kFrame / 0.5f, 1e-6f);
  EXPECT_EQ(d.nightSky->GetFloat("_Exposure"), d.c->ChangeSkyExp());
  d.h.Seconds(1);
  const float top = d.c->ChangeSkyExp();
  EXPECT_GE(top, 0.6f);
  EXPECT_LT(top, 0.6f + Harness::kFrame / 0.5f + 1e-6f) << "overshoots by at most one frame's change";
  // A value the controller would not produce: if it still wrote the exposure, the 7 would be gone
  // after the next frame.
  d.nightSky->SetFloat("_Exposure", 7);
  d.h.Frame();
  EXPECT_EQ(d.Render().skybox, d.nightSky);
  EXPECT_EQ(d.nightSky->GetFloat("_Exposure"), 7) << "at 0.6 or more the exposure is left alone";
}

TEST(WorldDayNight, DawnBringsTheDaySkyBackAndBrightens) {
  Day d(0.5f);
  d.c->r = d.c->g = d.c->b = 0.3f;
  d.h.Frame();
  d.Moving(0.2f);
  // Put in place by hand, as a night would leave it, so that the change back to the day sky can be
  // seen.
  d.Render().skybox = d.nightSky;
  d.h.Frame();
  EXPECT_EQ(d.Render().skybox, d.daySky);
  EXPECT_NEAR(d.Render().ambientLight.g, 0.3f + Harness::kFrame / 100.0f, 1e-6f);
  EXPECT_EQ(d.Render().ambientLight.a, 1.0f);
}

TEST(WorldDayNight, TimeScaleZeroFreezesTheDayTheFadesAndTheHold) {
  Day d(0.32f);
  d.h.Frames(60);
  d.h.Time().timeScale = 0;
  d.h.Seconds(10);
  EXPECT_EQ(d.c->currentTimeOfDay, 0.32f) << "pending Staycall calls wait in scaled time";
  d.h.Time().timeScale = 1;
  // 60 frames of the hold had passed before the pause, so these 150 end on running frame 210:
  // after the jump on frame 151, but before the clock moves on from 0.36.
  d.h.Seconds(2.5);
  EXPECT_EQ(d.c->currentTimeOfDay, 0.36f);

  Day night(0.5f);
  night.h.Frame();
  // 0.85 lies in the night part, where the sky and the ambient light are fading, so the pause has
  // something to freeze.
  night.Moving(0.85f);
  night.h.Frame();
  const float t = night.c->currentTimeOfDay;
  const float sky = night.c->ChangeSkyColor();
  const engine::Color ambient = night.Render().ambientLight;
  night.h.Time().timeScale = 0;
  night.h.Seconds(5);
  EXPECT_EQ(night.c->currentTimeOfDay, t);
  EXPECT_EQ(night.c->ChangeSkyColor(), sky);
  EXPECT_EQ(night.Render().ambientLight, ambient);
}

TEST(WorldDayNight, ADayWrapsToMidnight) {
  Day d(0.5f);
  d.c->secondsInFullDay = 1;
  d.h.Frame();
  // One frame is now 1/60 of a day: 0.99 + 0.017 = 1.007, which becomes 0 and not 0.007.
  d.Moving(0.99f);
  d.h.Frame();
  EXPECT_EQ(d.c->currentTimeOfDay, 0.0f) << "the excess is dropped";
}

}  // namespace
}  // namespace game
