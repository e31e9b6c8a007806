#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace packages {
class GalleryPicker;
}

namespace game {

// Connects the gallery picker to the profile: a picked picture becomes the avatar photo, is
// stored in "tag" (Base64 of its PNG) and saved at once.
class PickerController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "PickerController";
  static void Describe(engine::TypeBuilder<PickerController>& t);

  static constexpr int kMaxPictureSize = 1024;
  static constexpr std::string_view kTitle = "Select Image";
  static constexpr std::string_view kOutputFileName = "AvatarPhoto.png";

  void Start() override;

  void OnPressShowPicker();
  // Whether a picked picture is still being decoded.
  bool Loading() const { return loading_ > 0; }

  engine::SceneObject* EditAvatarLogo = nullptr;
  engine::SceneObject* CompanyPanelAvatarLogo = nullptr;
  engine::SceneObject* AvatarLogoPanel = nullptr;
  engine::SceneObject* editpanel = nullptr;
  packages::GalleryPicker* picker = nullptr;
  engine::SceneObject* image = nullptr;  // the output object, with a raw-image widget

private:
  engine::Sequence LoadImage(std::string path, engine::SceneObject* output);

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int loading_ = 0;
};

}  // namespace game
