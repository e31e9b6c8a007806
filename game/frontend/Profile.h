#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class Sprite;
class TextLabel;
class Texture;
}  // namespace engine

namespace game {

// The company profile: company and owner names, company logo and avatar, shown on the menu, the
// company panel and the display bus, and edited in the edit panel until saved.
class Profile : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Profile";
  static void Describe(engine::TypeBuilder<Profile>& t);

  void Start() override;

  void Company();
  void EditPanelButton();
  void save();
  void EditCompanyLogoPanel();
  void EditAvatarLogoPanel();
  void SelectCompanyLogo(int pro);
  void SelectAvatarLogo(int pro);
  void whenComapnyNameEdit();
  void whenOwnerNameEdit();

  engine::TextLabel* OwnerNametext = nullptr;
  engine::TextLabel* ComapnyNametext = nullptr;
  engine::TextLabel* AvatarNameholder = nullptr;
  engine::TextLabel* CompanyNameholder = nullptr;
  engine::TextLabel* MenuOwnernameholder = nullptr;
  engine::TextLabel* MenuCompanynameholder = nullptr;
  engine::TextLabel* ComapnyPanelOwnerNameholder = nullptr;
  engine::TextLabel* ComapnyPanelCompanyNameholder = nullptr;
  engine::TextLabel* BusText = nullptr;
  engine::Image* MenuCompanyLogo = nullptr;
  engine::Image* CompanyPanelCompanyLogo = nullptr;
  engine::Image* EditCompanyLogo = nullptr;
  engine::Image* BusLogo = nullptr;
  engine::SceneObject* EditAvatarLogo = nullptr;
  engine::SceneObject* CompanyPanelAvatarLogo = nullptr;
  std::vector<engine::Sprite*> CompanyPicture;
  std::vector<engine::Texture*> AvatarPicture;
  engine::SceneObject* editpanel = nullptr;
  engine::SceneObject* mainpnl = nullptr;
  engine::SceneObject* CompanyPanel = nullptr;
  engine::SceneObject* CompanyLogoPanel = nullptr;
  engine::SceneObject* AvatarLogoPanel = nullptr;
  engine::SceneObject* MenuProfile = nullptr;
  engine::SceneObject* Top = nullptr;
  engine::SceneObject* ButtonSound = nullptr;

  // The edit panel's working copies, not scene data: saved by save().
  std::string OwnerName;
  std::string CompanyName;
  int CompanyLogoIndex = 0;
  int AvatarLogoIndex = 0;

private:
  // A stored name as the field that edits it holds it: one longer than the field allows
  // (written into the store by other means) is cut, so no label lays out a huge text.
  std::string StoredName(std::string_view key, const engine::TextLabel* field) const;
  void ShowCompanyLogo(engine::Image* image, int index);
  void ShowAvatar(int index);
};

// Shows a texture on the raw-image widget of an object (the avatar widgets).
void ShowOnRawImage(engine::SceneObject* object, engine::Texture* texture);

// Decodes the stored avatar photo ("tag": Base64 of a PNG or JPEG) into the run's avatar photo
// texture. False, with the texture untouched, when the text is absent, empty, not Base64 or not
// a picture; a reason is logged for text that is there but unusable.
bool DecodeStoredAvatar(engine::Runtime& runtime);

}  // namespace game
