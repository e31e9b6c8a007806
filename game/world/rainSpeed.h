#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

// Steps the rain effect through four strengths: heavier when enabled, lighter once when the
// sky signals the end of a shower.
class rainSpeed : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "rainSpeed";
  static void Describe(engine::TypeBuilder<rainSpeed>& t) { t.Field("Rain", &rainSpeed::Rain); }

  void OnEnable() override;
  void Start() override;
  void Update() override;

  std::vector<engine::SceneObject*> Rain;  // strengths 0 (lightest) to 3 (heaviest)

  bool JustStop() const { return juststop; }

private:
  engine::Sequence RainCall();
  engine::Sequence RainStop();
  void Set(std::size_t index, bool active);

  bool juststop = false;
};

}  // namespace game
