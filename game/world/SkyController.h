#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Light.h"

namespace engine {
class SceneObject;
}

namespace game {

// The weather course: the sky darkens, a shower falls and eases off, the sky clears, darkens
// to an overcast level and a second shower falls. Rain only in the standard mode.
class SkyController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "SkyController";
  static void Describe(engine::TypeBuilder<SkyController>& t) {
    t.Field("lt", &SkyController::lt)
        .Field("Rain", &SkyController::Rain)
        .Field("speed", &SkyController::speed)
        .Field("r", &SkyController::r)
        .Field("g", &SkyController::g)
        .Field("b", &SkyController::b)
        .Readable("exposure", &SkyController::Exposure)
        .Readable("phase", &SkyController::Count);
  }

  void Start() override;
  void Update() override;

  engine::Light* lt = nullptr;             // dims with the sky
  std::vector<engine::SceneObject*> Rain;  // the two rain objects
  float speed = 0;                         // a change of 1 takes this many seconds; scene data sets it
  float r = 1, g = 1, b = 1;

  float Exposure() const { return changeskyexp; }
  int Count() const { return count; }
  bool IncFlag() const { return Inc; }
  bool DecFlag() const { return Dec; }

private:
  engine::Sequence StopForRain();
  engine::Sequence StopForDayRain();
  void Darken(float step);
  void WriteExposure();
  void SetLight();
  void SetRain(bool active);
  bool StandardMode() const;

  float changeskyexp = 8;
  bool Inc = false;
  bool Dec = false;
  int count = 0;
  bool warnedSpeed_ = false;
};

}  // namespace game
