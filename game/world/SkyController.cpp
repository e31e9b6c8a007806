/*
 * Runs the weather as a state machine over the sky's exposure. Update moves the exposure down
 * while Dec is set and up while Inc is set, and count tells the phase: 0 up to the end of the
 * first shower, 1 for the clearing and second darkening, 2 once the second shower has run 45
 * seconds. The timed parts are sequences that Update starts and that report back by writing count
 * and, after the first shower, Inc and Dec.
 */
#include "game/world/SkyController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/state/Shared.h"

namespace game {

namespace {
constexpr float kNominalFrame = 1.0f / 60;  // a slower first frame still reserves for 60 a second
}  // namespace

void SkyController::Start() {
  Inc = false;
  Dec = false;
  Shared(*this).SkyController.Raingoingtostop = false;
  count = 0;
  changeskyexp = 8;
  WriteExposure();
  // Each shower starts one copy of its sequence a frame until its first copy ends: room for
  // them all now, so that the shower itself allocates nothing.
  const float frame = std::min(GetTime().deltaTime > 0 ? GetTime().deltaTime : kNominalFrame, kNominalFrame);
  // A copy of the first shower lasts 47.5 + 50 = 97.5 seconds in standard mode and 50 otherwise.
  // At 60 frames a second, 97.5 seconds need 5850 copies, plus one spare.
  const bool standard = StandardMode();
  auto copies = [frame](double seconds) { return static_cast<std::size_t>(std::ceil(seconds / frame)) + 1; };
  GetRuntime().GetSequencer().Reserve(StopForRain(), copies(standard ? 97.5 : 50));
  GetRuntime().GetSequencer().Reserve(StopForDayRain(), copies(45));
}

void SkyController::Update() {
  if (speed == 0) {
    // A zero fade rate would turn the exposure into infinities; the sky holds instead.
    if (!warnedSpeed_) GetLog().Warning("SkyController on " + Object().Path() + ": speed is 0; the sky holds still");
    warnedSpeed_ = true;
    return;
  }
  // At speed 10 the fall from 8 to 0.45 takes 75.5 seconds.
  const float step = GetTime().deltaTime / speed;

  if (changeskyexp <= 0.45f) {
    // A nonzero count means the first shower is over, so the sky climbs instead of starting it
    // again.
    if (count != 0) {
      Inc = true;
      Dec = false;
    } else {
      Inc = false;
      Dec = false;
      StartSequence("StopForRain", StopForRain());  // one more copy every frame it holds
    }
  }
  if (changeskyexp >= 8) {
    Inc = false;
    Dec = true;
    if (count == 2) count = 3;
  } else if (Inc) {
    changeskyexp += step;
    WriteExposure();
    // The light starts to brighten at the same exposure, 1.5, below which Darken dims it.
    if (changeskyexp >= 1.5f && r < 1 && g < 1 && b < 1) {
      r += step;
      g += step;
      b += step;
      SetLight();
    }
  }
  if (!Dec) return;
  switch (count) {
    case 1:
      // The exposure rests here while count is 1, so this holds frame after frame until the first
      // copy sets count to 2.
      if (changeskyexp <= 1.7f) {
        StartSequence("StopForDayRain", StopForDayRain());
      } else {
        Darken(step);
      }
      return;
    case 3:
      count = 0;
      Darken(step);
      return;
    case 0: Darken(step); return;
    // In phase 2 the exposure stays where it is.
    default: return;
  }
}

void SkyController::Darken(float step) {
  changeskyexp -= step;
  WriteExposure();
  if (changeskyexp <= 1.5f) {
    r -= step;
    g -= step;
    b -= step;
    SetLight();
  }
}

engine::Sequence SkyController::StopForRain() {
  if (StandardMode()) {
    SetRain(true);
    co_await engine::Wait(47.5);
    // Announces the end 50 seconds before the rain objects go off.
    Shared(*this).SkyController.Raingoingtostop = true;
    co_await engine::Wait(50);
  } else {
    co_await engine::Wait(50);
  }
  SetRain(false);
  Inc = true;
  Dec = false;
  // Ends phase 0, so Update starts no more copies. Copies already waiting repeat these same writes
  // as they finish.
  count = 1;
}

engine::Sequence SkyController::StopForDayRain() {
  // Read once, so a copy keeps its mode across the waits.
  const bool standard = StandardMode();
  if (standard) SetRain(true);
  co_await engine::Wait(45);
  count = 2;
  if (!standard) co_return;
  co_await engine::Wait(16.5);
  // Falls at 61.5 seconds, 20 before this copy stops the rain.
  Shared(*this).SkyController.Raingoingtostop = true;
  co_await engine::Wait(20);
  SetRain(false);
}

bool SkyController::StandardMode() const { return Shared(*this).MainMenu.mode == 0; }

void SkyController::WriteExposure() {
  if (engine::Material* sky = engine::RenderSettings::Of(GetRuntime()).skybox) sky->SetFloat("_Exposure", changeskyexp);
}

void SkyController::SetLight() {
  if (lt) lt->color = {r, g, b, 1};
}

void SkyController::SetRain(bool active) {
  for (std::size_t i = 0; i < 2; ++i) {
    if (i < Rain.size() && Rain[i])
      Rain[i]->SetActive(active);
    else
      GetLog().Warning("SkyController on " + Object().Path() + ": no rain object " + std::to_string(i));
  }
}

}  // namespace game
