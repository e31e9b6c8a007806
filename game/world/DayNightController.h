#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace game {

// A compressed day from one time-of-day value: the sun turns and fades at dawn and dusk, the
// ambient light dims at night, the sky swaps between day and night with faded exposure and
// atmosphere. The day holds still each late morning and moves on from 0.36.
class DayNightController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "DayNightController";
  static void Describe(engine::TypeBuilder<DayNightController>& t) {
    t.Field("sun", &DayNightController::sun)
        .Field("secondsInFullDay", &DayNightController::secondsInFullDay)
        .Field("currentTimeOfDay", &DayNightController::currentTimeOfDay)
        .Field("timeMultiplier", &DayNightController::timeMultiplier)
        .Field("r", &DayNightController::r)
        .Field("g", &DayNightController::g)
        .Field("b", &DayNightController::b)
        .Field("speed", &DayNightController::speed)
        .Field("speed1", &DayNightController::speed1)
        .Field("sky", &DayNightController::sky)
        .Op("Staycall", &DayNightController::Staycall)
        .Op("UpdateSun", &DayNightController::UpdateSun);
  }

  void Start() override;
  void Update() override;

  // Ends a hold: the day moves on from 0.36.
  void Staycall();
  // The lighting step for the current time of day.
  void UpdateSun();

  engine::Light* sun = nullptr;
  float secondsInFullDay = 120;
  float currentTimeOfDay = 0;  // fraction of a day: 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset
  float timeMultiplier = 1;
  float r = 1, g = 1, b = 1;           // the ambient light
  float speed = 100;                   // ambient and atmosphere fade: a change of 1 takes this many seconds
  float speed1 = 100;                  // night-sky exposure fade
  std::vector<engine::Material*> sky;  // 0 the day sky, 1 the night sky

  float SunInitialIntensity() const { return sunInitialIntensity; }
  float ChangeSkyColor() const { return changeskycolor; }
  float ChangeSkyExp() const { return changeskyexp; }
  bool StayDay() const { return stayDay; }

private:
  void SetSky(std::string_view property, float value);
  void UseSky(std::size_t index);
  void SetAmbient();

  float sunInitialIntensity = 0;
  float changeskycolor = 1;
  float changeskycolor1 = 1.5f;
  float changeskyexp = 0;
  bool stayDay = true;
  double lastHoldCall_ = -1;  // scaled time of the last Staycall scheduled
  bool warnedDay_ = false;
  bool warnedSky_ = false;
};

}  // namespace game
