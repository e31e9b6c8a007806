/*
 * Samples animation tracks at a given time and finds parameters and states by name. Both samplers
 * start from the first key later than t, so they rely on the keys being in time order.
 */
#include "engine/anim/AnimatorDefinition.h"

#include <algorithm>

namespace engine {

namespace {
// The first key after t.
std::vector<AnimationKey>::const_iterator After(const std::vector<AnimationKey>& keys, float t) {
  // Of several keys at the same time the last one counts from that time on, so two keys at 1.0
  // make a jump.
  return std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
}
}  // namespace

Vec3 AnimationTrack::SampleVector(float t) const {
  if (keys.empty()) return {};
  auto next = After(keys, t);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const AnimationKey& a = *(next - 1);
  const AnimationKey& b = *next;
  const float span = b.time - a.time;
  // Keys at 1 and 3 sampled at 1.5 give 0.25.
  const float f = span > 0 ? (t - a.time) / span : 1.0f;
  return Lerp(a.value, b.value, f);
}

bool AnimationTrack::SampleActive(float t) const {
  // A track without keys leaves its object active.
  if (keys.empty()) return true;
  auto next = After(keys, t);
  if (next == keys.begin()) return keys.front().active;
  return (next - 1)->active;
}

int AnimatorDefinition::FindParameter(std::string_view parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorDefinition::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
