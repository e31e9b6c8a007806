#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"

namespace engine {

struct AnimatorParameter {
  std::string name;
  bool defaultValue = false;
};

struct AnimatorCondition {
  int parameter = 0;  // index into the definition's parameters
  bool value = true;
};

// Each state owns its clip: in this game a clip belongs to one controller's state (a
// barrier's lift, the train's path), and one asset entry then holds everything about it.
struct AnimatorState {
  std::string name;
  float speed = 1;
  AnimationClip clip;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool onClipEnd = false;                     // also waits for the clip to reach its end
};

// The shared, read-only description of an animation controller: many controllers (the
// eight crossing barriers) may use one definition; each keeps its own state and values.
class AnimatorDefinition : public Asset {
public:
  static constexpr std::string_view kAssetType = "Animator";
  std::string_view AssetType() const override { return kAssetType; }

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // checked in this order
  int defaultState = 0;

  int FindParameter(std::string_view parameterName) const;  // -1 when missing
  int FindState(std::string_view stateName) const;          // -1 when missing
};

}  // namespace engine
