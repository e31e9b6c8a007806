#include "game/frontend/FrontendUtil.h"

#include <charconv>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"

namespace game {

void SetActive(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

void PlayClick(engine::SceneObject* soundObject) {
  if (!soundObject) return;
  if (auto* player = soundObject->Get<engine::SoundPlayer>()) player->Play();
}

void SetText(engine::TextLabel* label, std::string_view text) {
  if (label) label->text.assign(text);
}

void SetNumber(engine::TextLabel* label, long long value) {
  if (!label) return;
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  label->text.assign(buffer, result.ptr);
}

void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size) {
  owner.GetLog().Warning(owner.Object().Path() + ": " + owner.Type().name + "." + std::string(arrayName) + " has " +
                         std::to_string(size) + " elements, element " + std::to_string(index) +
                         " is needed; step skipped");
}

engine::SceneObject* Element(const engine::Behaviour& owner, const std::vector<engine::SceneObject*>& items,
                             long long index, std::string_view arrayName) {
  return ElementOf(owner, items, index, arrayName);
}

void OpenConfiguredLink(const engine::Behaviour& owner, std::string_view name) {
  std::string setting = "links.";
  setting += name;
  owner.GetRuntime().GetLinks().Open(owner.GetRuntime().App().Setting(setting));
}

void OpenLinkArgument(const engine::Behaviour& owner, const std::string& argument) {
  if (engine::Links::IsWebLink(argument))
    owner.GetRuntime().GetLinks().Open(argument);
  else
    OpenConfiguredLink(owner, argument);
}

void OpenStorePage(const engine::Behaviour& owner) {
  engine::Runtime& runtime = owner.GetRuntime();
  const std::string address = runtime.App().Setting("links.storePage");
  if (address.empty()) return;  // no store configured: nothing to open
  runtime.GetLinks().Open(address + runtime.App().packageId);
}

ADManager* Ads(const engine::Behaviour& owner) { return ADManager::Instance(owner.GetRuntime()); }

engine::Texture& AvatarPhoto(engine::Runtime& runtime) {
  if (auto* texture = runtime.GetAssets().Find<engine::Texture>(kAvatarPhotoAsset)) return *texture;
  return runtime.GetAssets().Add<engine::Texture>(std::string(kAvatarPhotoAsset));
}

}  // namespace game
