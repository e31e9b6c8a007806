#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// A loading screen: whenever it is enabled, it restores normal time and, two seconds later,
// loads the scene named by its scene data.
class loading : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "loading";
  static void Describe(engine::TypeBuilder<loading>& t) { t.Field("sceneName", &loading::sceneName); }

  static constexpr double kPause = 2;

  void OnEnable() override;

  std::string sceneName;

private:
  engine::Sequence Loading();
};

}  // namespace game
