#include "game/career/CareerUtil.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"

namespace game::career {

namespace {

std::string Owner(const engine::Behaviour& owner) { return owner.Type().name + " on " + owner.Object().Path(); }

}  // namespace

void Show(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

engine::PhysicsBody* BodyOf(engine::SceneObject* object) {
  return object ? object->GetInParent<engine::PhysicsBody>() : nullptr;
}

void SetDrag(const engine::Behaviour& owner, engine::SceneObject* object, float drag, bool* reported) {
  if (engine::PhysicsBody* body = BodyOf(object)) {
    body->drag = drag;
    return;
  }
  if (reported && *reported) return;
  if (reported) *reported = true;
  owner.GetLog().Warning(Owner(owner) + ": " + (object ? object->Path() + " has no physics body" : "no bus") +
                         " to hold; drag not set");
}

void SetKinematic(const engine::Behaviour& owner, engine::SceneObject* object, bool kinematic) {
  if (engine::PhysicsBody* body = BodyOf(object)) {
    body->isKinematic = kinematic;
    return;
  }
  owner.GetLog().Warning(Owner(owner) + ": " + (object ? object->Path() + " has no physics body" : "no bus") +
                         (kinematic ? " to freeze" : " to release"));
}

void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size) {
  owner.GetLog().Warning(Owner(owner) + ": " + std::string(arrayName) + " has " + std::to_string(size) +
                         " entries, no index " + std::to_string(index) + "; step skipped");
}

void SetNumber(engine::TextLabel* label, long long value) {
  if (!label) return;
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  label->text.assign(buffer, ec == std::errc() ? end : buffer);
}

ADManager* Ads(const engine::Behaviour& owner) { return ADManager::Instance(owner.GetRuntime()); }

}  // namespace game::career
