#include "game/frontend/PickerController.h"

#include <memory>

#include "engine/core/Base64.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/frontend/FrontendUtil.h"
#include "game/frontend/Profile.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/gallery/GalleryPicker.h"
#include "packages/gallery/Pictures.h"

namespace game {

void PickerController::Describe(engine::TypeBuilder<PickerController>& t) {
  t.Field("EditAvatarLogo", &PickerController::EditAvatarLogo)
      .Field("CompanyPanelAvatarLogo", &PickerController::CompanyPanelAvatarLogo)
      .Field("AvatarLogoPanel", &PickerController::AvatarLogoPanel)
      .Field("editpanel", &PickerController::editpanel)
      .Field("picker", &PickerController::picker)
      .Field("image", &PickerController::image);
  t.Op("OnPressShowPicker", &PickerController::OnPressShowPicker);
}

void PickerController::Start() {
  if (!picker) {
    GetLog().Warning(Object().Path() + ": PickerController has no gallery picker; the photo avatar is off");
    return;
  }
  // The handler checks that this controller is still there: the picker may outlive it, and at a
  // scene unload either may go first, so the controller never reaches back into the picker.
  std::weak_ptr<int> alive = alive_;
  picker->SetCompletion(*this, [this, alive](const std::string& path) {
    if (alive.expired()) return;
    StartSequence("LoadImage", LoadImage(path, image));
  });
}

void PickerController::OnPressShowPicker() {
  if (picker) picker->Show(std::string(kTitle), std::string(kOutputFileName), kMaxPictureSize);
}

engine::Sequence PickerController::LoadImage(std::string path, engine::SceneObject* output) {
  const std::string address = "file://" + path;
  const int maxSide = picker && picker->MaxSize() > 0 ? picker->MaxSize() : kMaxPictureSize;
  // Decoded off the frame loop: a large photo would otherwise freeze the menu while it decodes.
  packages::PictureLoad load(address, maxSide);
  {
    ++loading_;
    const std::shared_ptr<int> counted(&loading_, [](int* n) { --*n; });
    co_await engine::Until([&load] { return load.Ready(); });
  }
  engine::Texture loaded;
  const std::string why = load.Take(loaded);
  if (!why.empty()) {
    // A failed load keeps the stored photo and the avatar as they are; only the chooser closes.
    GetLog().Warning("Failed to load texture url:" + address + " (" + why + ")");
    Show(AvatarLogoPanel, false);
    Show(editpanel, true);
    co_return;
  }
  engine::Texture& photo = AvatarPhoto(GetRuntime());
  photo.width = loaded.width;
  photo.height = loaded.height;
  photo.pixels = std::move(loaded.pixels);
  photo.source = loaded.source;
  ShowOnRawImage(output, &photo);

  const std::vector<std::uint8_t> png = engine::EncodePng(photo);
  if (png.empty()) {
    GetLog().Warning("gallery: the picked picture could not be encoded as PNG; it is not stored");
  } else {
    auto& prefs = GetPrefs();
    prefs.SetString(keys::tag, engine::Base64Encode(png));
    prefs.Save();
  }
  Shared(*this).dummy.AvavtarUpdate = true;
  ShowOnRawImage(EditAvatarLogo, &photo);
  ShowOnRawImage(CompanyPanelAvatarLogo, &photo);
  Show(AvatarLogoPanel, false);
  Show(editpanel, true);
}

}  // namespace game
