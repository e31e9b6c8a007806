#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace packages {

// The follow camera, on the camera's object. Four views of the bus: 1 behind and above it
// (third person), 2 the driver's seat (first person), 3 beside a front wheel, 4 straight down
// from above. ChangeCamera steps through them and the current number is published to the
// vehicle system for the HUD (0 before a camera has published one, and again once it goes).
// Without a target it follows the player's vehicle. A hard hit of the followed vehicle jolts
// the view for a moment.
class FollowCamera : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "FollowCamera";
  static void Describe(engine::TypeBuilder<FollowCamera>& t) {
    t.Field("target", &FollowCamera::target)
        .Field("startView", &FollowCamera::startView)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("lookHeight", &FollowCamera::lookHeight)
        .Field("followSpeed", &FollowCamera::followSpeed)
        .Field("firstPersonOffset", &FollowCamera::firstPersonOffset)
        .Field("wheelOffset", &FollowCamera::wheelOffset)
        .Field("topHeight", &FollowCamera::topHeight)
        .Field("shake", &FollowCamera::shake)
        .Op("ChangeCamera", &FollowCamera::ChangeCamera)
        .Op("SetView", &FollowCamera::SetView);
  }

  static constexpr int kViews = 4;

  engine::SceneObject* target = nullptr;
  int startView = 1;
  float distance = 12;                            // behind the bus in view 1
  float height = 5;                               // above the bus in view 1
  float lookHeight = 1.5f;                        // the point looked at, above the bus's origin
  float followSpeed = 6;                          // how fast view 1 catches up, per second of scaled time
  engine::Vec3 firstPersonOffset{0, 2.4f, 4.5f};  // the driver's eyes, in the bus's space
  engine::Vec3 wheelOffset{1.6f, 0.8f, 3.2f};     // beside the front wheel, in the bus's space
  float topHeight = 30;
  float shake = 0.25f;  // metres the view jolts on the hardest hit of the followed vehicle

  static constexpr float kShakeSeconds = 0.45f;

  int View() const { return view_; }
  // Where the shake has put the camera this frame, beside where it should stand.
  engine::Vec3 ShakeOffset() const { return shakeOffset_; }
  // The next view, after 4 the first again.
  void ChangeCamera();
  // A view by number; other numbers are logged and ignored.
  void SetView(int view);

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

private:
  engine::SceneObject* Followed() const;
  void Place(bool snap);

  void Shake();

  int view_ = 0;
  bool snap_ = true;   // the next placement jumps instead of easing
  int hitsSeen_ = -1;  // the followed vehicle's hard hits already shaken for
  float shakeLeft_ = 0;
  float shakeStrength_ = 0;
  engine::Vec3 shakeOffset_;
};

}  // namespace packages
