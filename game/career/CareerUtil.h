#pragma once
#include "game/SceneSteps.h"
// Small steps the career components share: showing objects, holding the bus through its
// physics body, array elements looked up with a length check, numbers on labels, and the ad
// placement manager.
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class PhysicsBody;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ADManager;

namespace career {

using game::Ads;
using game::At;
using game::ReportShortArray;
using game::SetNumber;
using game::Show;

// The physics body of an object (its own, or the nearest ancestor's), or null.
engine::PhysicsBody* BodyOf(engine::SceneObject* object);

// Drag and the kinematic flag are absolute: the last writer wins. A missing object or body is
// logged (once per owner and call site when `reported` is given) and skipped.
void SetDrag(const engine::Behaviour& owner, engine::SceneObject* object, float drag, bool* reported = nullptr);
void SetKinematic(const engine::Behaviour& owner, engine::SceneObject* object, bool kinematic);

}  // namespace career
}  // namespace game
