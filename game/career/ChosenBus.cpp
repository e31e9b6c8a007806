#include "game/career/ChosenBus.h"

#include <string>

#include "engine/content/MeshFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/MeshRenderer.h"
#include "game/state/Shared.h"

namespace game {

namespace {

// Shows the item at `shown` and hides the others, hiding first so that no two are ever active
// together.
void ShowOnly(const std::vector<engine::SceneObject*>& items, std::size_t shown) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && i != shown) items[i]->SetActive(false);
  if (shown < items.size() && items[shown]) items[shown]->SetActive(true);
}

}  // namespace

// A number no store has set (0 before the menu's store ever ran) or one past the list still
// gives the player a bus: the first model, with one line saying so.
void ChosenBus::Awake() {
  if (models.empty()) {
    GetLog().Warning("ChosenBus on " + Object().Path() + ": no models");
    return;
  }
  const int number = Shared(*this).store.carNumber;
  std::size_t shown = 0;
  if (number >= 1 && static_cast<std::size_t>(number) <= models.size())
    shown = static_cast<std::size_t>(number) - 1;
  else
    GetLog().Warning("ChosenBus on " + Object().Path() + ": store.carNumber " + std::to_string(number) +
                     " has no model; showing the first");
  ShowOnly(models, shown);
  ShowOnly(riders, shown);
  if (models[shown]) FitBox(*models[shown]);
}

// From the ground to the model's roof, from its rear bumper to its front one, in the bus's own
// space (the models stand unturned and unscaled on the bus). A model without a body model keeps
// the box the bus has.
void ChosenBus::FitBox(const engine::SceneObject& model) {
  engine::BoxVolume* box = nullptr;
  for (const auto& c : Object().Components())
    if (auto* v = dynamic_cast<engine::BoxVolume*>(c.get()); v && !v->isTrigger) {
      box = v;
      break;
    }
  const engine::SceneObject* body = model.FindChild("Body");
  const engine::MeshRenderer* look = body ? body->Get<engine::MeshRenderer>() : nullptr;
  if (!box || !look || !look->mesh) return;
  // A run without a window reads models on first use; the bounds come with the parts.
  if (const std::string why = engine::DecodeMeshParts(*look->mesh); !why.empty()) {
    GetLog().Error("bus model " + look->mesh->source + ": " + why + "; the bus keeps its box");
    return;
  }
  const engine::Vec3 at = model.GetTransform().LocalPosition() + body->GetTransform().LocalPosition();
  const float back = at.z + look->mesh->boundsMin.z, front = at.z + look->mesh->boundsMax.z;
  const float top = at.y + look->mesh->boundsMax.y;
  box->center = {box->center.x, top / 2, (back + front) / 2};
  box->size = {box->size.x, top, front - back};
}

}  // namespace game
