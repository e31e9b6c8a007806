/*
 * Opens web links for the menu components and hands out the shared avatar texture.
 * OpenLinkArgument passes a web link straight on and sends other text to OpenConfiguredLink, which
 * puts "links." in front and looks the result up in the application settings.
 */
#include "game/frontend/FrontendUtil.h"

#include <charconv>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/services/ADManager.h"

namespace game {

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
  // The two parts are joined with nothing between them, so the configured address must end exactly
  // where the identifier begins.
  runtime.GetLinks().Open(address + runtime.App().packageId);
}

engine::Texture& AvatarPhoto(engine::Runtime& runtime) {
  if (auto* texture = runtime.GetAssets().Find<engine::Texture>(kAvatarPhotoAsset)) return *texture;
  return runtime.GetAssets().Add<engine::Texture>(std::string(kAvatarPhotoAsset));
}

}  // namespace game
