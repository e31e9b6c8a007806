#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/anim/AnimatorDefinition.h"

namespace engine {

// Fills `out` from the animator object described in docs/animation.md (the body of an
// asset entry of type "Animator"; the entry's own keys are the asset file's). Returns empty on
// success; otherwise "<JSON pointer>: <reason>" (such as "/states/2/clip/tracks/0/keys/3/time:
// ...") and `out` is left as it was. Event calls are checked against the registered
// behaviour types, so the game's types must be registered before content is parsed.
std::string ParseAnimator(const nlohmann::json& j, AnimatorDefinition& out);

}  // namespace engine
