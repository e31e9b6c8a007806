#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
}

namespace game {

// On a child of the train, whose own animation is the train's run along its path. The track
// volumes it passes lower and raise the crossings' barriers in pairs and switch each crossing's
// closed and open objects; at the end of the path the train stands 5 real seconds.
class TrainsController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TrainsController";
  static void Describe(engine::TypeBuilder<TrainsController>& t) {
    t.Field("Prop", &TrainsController::Prop).Field("horn", &TrainsController::horn);
  }

  static constexpr std::size_t kBarriers = 8;  // four crossings of two barriers
  static constexpr double kHoldSeconds = 5.0;  // real time, also while paused

  std::vector<engine::SceneObject*> Prop;  // the barriers, "TrainDown" and "TrainUp"
  engine::SoundPlayer* horn = nullptr;

  void Start() override;
  void OnTriggerEnter(engine::BoxVolume& other) override;

private:
  engine::Sequence Nextcall();
  engine::AnimationController* Train() const;  // the parent's controller: the train's run
  void SetBarrier(std::size_t barrier, std::string_view parameter, bool value);
  void Lower(int crossing);  // crossing 1 to 4
  void Raise(int crossing);
  // Closed object (first child) on or off, open object (second child) the other way round;
  // a crossing never remembered is skipped.
  void ShowClosed(engine::SceneObject* crossing, bool closed);

  std::array<engine::AnimationController*, kBarriers> Propanim{};  // Propanim0 to Propanim7
  engine::SceneObject* Sound1 = nullptr;
  engine::SceneObject* Sound2 = nullptr;
  engine::SceneObject* Sound3 = nullptr;
  engine::SceneObject* Sound4 = nullptr;
};

}  // namespace game
