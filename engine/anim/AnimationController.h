#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorDefinition.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays an AnimatorDefinition on its object. Advances in Update with scaled time, so the
// game's pause (time scale 0.01) slows it to a crawl and time scale 0 holds it. Disabling
// it (or deactivating its object) pauses it where it is, clip time included; enabling it
// again resumes from there. A controller disabled in the scene data starts its default
// state when first enabled.
class AnimationController : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "AnimationController";
  static void Describe(TypeBuilder<AnimationController>& t) {
    t.Field("controller", &AnimationController::controller)
        .Op("SetBoolTrue", &AnimationController::SetBoolTrue)
        .Op("SetBoolFalse", &AnimationController::SetBoolFalse)
        .Op("Play", &AnimationController::Play);
  }

  AnimatorDefinition* controller = nullptr;

  // Parameters are checked by the transitions every frame, not at the call. An unknown
  // name logs one line per controller and name (callers set flags every frame).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetBoolTrue(const std::string& name) { SetBool(name, true); }
  void SetBoolFalse(const std::string& name) { SetBool(name, false); }
  // Jumps to a state, its clip from the start.
  void Play(const std::string& stateName);

  std::string_view CurrentState() const;     // empty before a definition is bound
  float StateTime() const { return time_; }  // seconds into the current clip
  float NormalizedTime() const;              // 0..1 through the current clip
  bool ClipEnded() const { return ended_; }  // a once-clip reached its end

  void Update() override;

private:
  bool Bind();
  void Enter(int state);
  void CheckTransitions();
  void Advance(float delta);
  void ApplyPose(const AnimationClip& clip, float from, float to, bool wrapped, float cycles);
  bool FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, unsigned serial);
  SceneObject* Target(const std::string& path);
  // Target of track `index` of the current clip, looked up again only after the tree changed.
  SceneObject* TrackTarget(std::size_t index, const std::string& path);
  // True the first time a problem of this kind and name comes up, so it is logged once.
  bool FirstReport(char kind, std::string_view name);

  const AnimatorDefinition* bound_ = nullptr;
  std::vector<bool> values_;
  int state_ = -1;
  float time_ = 0;
  bool fresh_ = false;      // entered and not yet advanced: events at the entry time fire
  bool ended_ = false;      // a once-clip stands at its end
  bool cycleDone_ = false;  // the clip ended (once) or wrapped (loop) since the state began
  unsigned serial_ = 0;     // counts state entries, so events can tell the state changed
  bool settled_ = false;    // at the clip's end with no transition to take: Update does nothing
  std::vector<std::string> reported_;
  // The first tracks' objects, kept in place so that a state change allocates nothing.
  static constexpr std::size_t kKeptTargets = 8;
  std::array<SceneObject*, kKeptTargets> targets_{};
  unsigned resolved_ = 0;  // a bit per entry of targets_ that is looked up
  std::uint64_t targetsAt_ = 0;
  int targetsState_ = -1;
  const AnimatorDefinition* targetsOf_ = nullptr;
};

}  // namespace engine
