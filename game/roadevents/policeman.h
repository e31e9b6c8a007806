#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
}

namespace game {

// The officer at a police check: walks to the bus, talks, and turns away, following the flags
// that the bus's police stop raises. He moves only through his animations.
class policeman : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "policeman";
  static void Describe(engine::TypeBuilder<policeman>& t) { t.Field("Character", &policeman::Character); }

  engine::SceneObject* Character = nullptr;  // the model, with "walk" and "talk"

  void Start() override;
  void Update() override;

private:
  void FaceTagged(std::string_view tag, bool& reported);

  engine::AnimationController* Police = nullptr;
  bool reportedTalk_ = false;
  bool reportedWalk_ = false;
};

}  // namespace game
