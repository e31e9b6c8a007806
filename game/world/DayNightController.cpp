/*
 * Drives the day from one number: Update either holds still or calls UpdateSun for the current
 * time and then moves that time on. The fades are members stepped by frame time, not computed from
 * the time of day, so the look at a given moment depends on the frames before it. Sky values go to
 * whichever material is the current skybox, so a swap has to come before the values meant for the
 * new sky.
 */
#include "game/world/DayNightController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace game {

void DayNightController::Start() {
  // Held from the start: Update neither lights nor advances the day until a Staycall clears this.
  stayDay = true;
  if (sun)
    sunInitialIntensity = sun->intensity;
  else
    GetLog().Warning("DayNightController on " + Object().Path() + " has no sun; the sun is not lit or turned");
  SetSky("_AtmosphereThickness", changeskycolor);
  SetSky("_Exposure", changeskycolor1);
}

void DayNightController::Update() {
  const engine::Time& time = GetTime();
  if (currentTimeOfDay >= 0.3f && currentTimeOfDay <= 0.35f) {
    stayDay = true;
    // One call per frame in the window; frames in which scaled time stands still would only
    // add calls due at the same moment, which fire together and do the same.
    if (time.time != lastHoldCall_) {
      lastHoldCall_ = time.time;
      // The time stays inside the window while held, so calls pile up until the first is due.
      // Those still pending then set 0.36 again, and the day moves on for good after the last of
      // them.
      Invoke("Staycall", 2.5f);
    }
  }
  if (stayDay) return;
  UpdateSun();
  if (secondsInFullDay <= 0) {
    if (!warnedDay_)
      GetLog().Warning("DayNightController on " + Object().Path() +
                       ": secondsInFullDay must be above 0; the day stands still");
    warnedDay_ = true;
    return;
  }
  currentTimeOfDay += time.deltaTime / secondsInFullDay * timeMultiplier;
  // Restarts at exactly 0; any overshoot past 1 is dropped.
  if (currentTimeOfDay >= 1) currentTimeOfDay = 0;
}

void DayNightController::Staycall() {
  currentTimeOfDay = 0.36f;
  stayDay = false;
}

void DayNightController::UpdateSun() {
  const float dt = GetTime().deltaTime;
  const float t = currentTimeOfDay;
  // With the default fields, 0.78 to 1 lasts 26.4 seconds, so a fade by speed moves about 0.26 in
  // one night. This branch returns early, and the sun keeps its last angle and intensity.
  if (t >= 0.78f) {
    if (changeskycolor > 0.1f) {
      changeskycolor -= dt / speed;
      SetSky("_AtmosphereThickness", changeskycolor);
      SetSky("_Exposure", changeskycolor);
    }
    if (r >= 0.2f && g >= 0.2f && b >= 0.2f) {
      r -= dt / speed;
      g -= dt / speed;
      b -= dt / speed;
      SetAmbient();
    }
    if (t >= 0.95f) {
      // Swapped first, so that the exposure below lands on the night sky.
      UseSky(1);
      if (changeskyexp < 0.6f) {
        changeskyexp += dt / speed1;
        SetSky("_Exposure", changeskyexp);
      }
    }
    return;
  }

  // A quarter day is 90 degrees: 0.25 gives 0, the horizon, and 0.5 gives 90, overhead.
  if (sun) sun->GetTransform().SetLocalEulerAngles({t * 360.0f - 90.0f, 170.0f, 0.0f});
  if (t >= 0.12f && t <= 0.16f && changeskyexp > 0) {
    changeskyexp -= dt / speed1;
    SetSky("_Exposure", changeskyexp);
  }
  if (t >= 0.16f && t <= 0.23f) {
    UseSky(0);
    if (r < 1 && g < 1 && b < 1) {
      r += dt / speed;
      g += dt / speed;
      b += dt / speed;
      SetAmbient();
    }
    if (changeskycolor < 1) {
      changeskycolor += dt / speed;
      SetSky("_AtmosphereThickness", changeskycolor);
      SetSky("_Exposure", changeskycolor);
    }
  }
  // Ramps over 0.02 of a day at each end: 0.24 gives 0.01 * 50 = 0.5, and so does 0.74 on the way
  // down.
  float multiplier = 1;
  if (t <= 0.23f || t >= 0.75f)
    multiplier = 0;
  else if (t <= 0.25f)
    multiplier = engine::Clamp01((t - 0.23f) * 50.0f);
  else if (t >= 0.73f)
    multiplier = engine::Clamp01(1 - (t - 0.73f) * 50.0f);
  if (sun) sun->intensity = sunInitialIntensity * multiplier;
}

void DayNightController::SetSky(std::string_view property, float value) {
  if (engine::Material* current = engine::RenderSettings::Of(GetRuntime()).skybox) current->SetFloat(property, value);
}

void DayNightController::UseSky(std::size_t index) {
  if (index >= sky.size() || !sky[index]) {
    // UpdateSun asks again each frame of its window, hence one warning for both skies.
    if (!warnedSky_)
      GetLog().Warning("DayNightController on " + Object().Path() + ": no sky material " + std::to_string(index) +
                       "; the sky stays");
    warnedSky_ = true;
    return;
  }
  engine::RenderSettings::Of(GetRuntime()).skybox = sky[index];
}

void DayNightController::SetAmbient() { engine::RenderSettings::Of(GetRuntime()).ambientLight = {r, g, b, 1}; }

}  // namespace game
