/*
 * Keeps the stored company profile and the widgets that show it in step. Start() copies the stored
 * names to the labels and, once a profile has been saved, the stored pictures to the images. The
 * Select methods then change only the working indexes and some previews, and save() writes names
 * and indexes to the store and refreshes the menu from it. The avatar has two sources, a picture
 * from AvatarPicture or the gallery photo, and the shared AvavtarUpdate flag picks one at start:
 * PickerController sets it and dummy clears it.
 */
#include "game/frontend/Profile.h"

#include "engine/core/Base64.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/FrontendUtil.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace game {

// The largest avatar side kept; a stored photo is never shown larger than the gallery asks.
inline constexpr int kAvatarMaxSide = 1024;
// A name's length where no field says otherwise (the profile's fields take 18).
inline constexpr int kNameLimit = 18;

void Profile::Describe(engine::TypeBuilder<Profile>& t) {
  t.Field("OwnerNametext", &Profile::OwnerNametext)
      .Field("ComapnyNametext", &Profile::ComapnyNametext)
      .Field("AvatarNameholder", &Profile::AvatarNameholder)
      .Field("CompanyNameholder", &Profile::CompanyNameholder)
      .Field("MenuOwnernameholder", &Profile::MenuOwnernameholder)
      .Field("MenuCompanynameholder", &Profile::MenuCompanynameholder)
      .Field("ComapnyPanelOwnerNameholder", &Profile::ComapnyPanelOwnerNameholder)
      .Field("ComapnyPanelCompanyNameholder", &Profile::ComapnyPanelCompanyNameholder)
      .Field("BusText", &Profile::BusText)
      .Field("MenuCompanyLogo", &Profile::MenuCompanyLogo)
      .Field("CompanyPanelCompanyLogo", &Profile::CompanyPanelCompanyLogo)
      .Field("EditCompanyLogo", &Profile::EditCompanyLogo)
      .Field("BusLogo", &Profile::BusLogo)
      .Field("EditAvatarLogo", &Profile::EditAvatarLogo)
      .Field("CompanyPanelAvatarLogo", &Profile::CompanyPanelAvatarLogo)
      .Field("CompanyPicture", &Profile::CompanyPicture)
      .Field("AvatarPicture", &Profile::AvatarPicture)
      .Field("editpanel", &Profile::editpanel)
      .Field("mainpnl", &Profile::mainpnl)
      .Field("CompanyPanel", &Profile::CompanyPanel)
      .Field("CompanyLogoPanel", &Profile::CompanyLogoPanel)
      .Field("AvatarLogoPanel", &Profile::AvatarLogoPanel)
      .Field("MenuProfile", &Profile::MenuProfile)
      .Field("Top", &Profile::Top)
      .Field("ButtonSound", &Profile::ButtonSound);
  t.Op("Company", &Profile::Company)
      .Op("EditPanelButton", &Profile::EditPanelButton)
      .Op("save", &Profile::save)
      .Op("EditCompanyLogoPanel", &Profile::EditCompanyLogoPanel)
      .Op("EditAvatarLogoPanel", &Profile::EditAvatarLogoPanel)
      .Op("SelectCompanyLogo", &Profile::SelectCompanyLogo)
      .Op("SelectAvatarLogo", &Profile::SelectAvatarLogo)
      .Op("whenComapnyNameEdit", &Profile::whenComapnyNameEdit)
      .Op("whenOwnerNameEdit", &Profile::whenOwnerNameEdit);
}

// An object without a raw-image widget is left alone. The widget is given the pointer, so pass a
// texture that stays alive while it is shown, such as an AvatarPicture entry or the run's avatar
// photo.
void ShowOnRawImage(engine::SceneObject* object, engine::Texture* texture) {
  if (!object) return;
  if (auto* raw = object->Get<engine::RawImage>()) raw->texture = texture;
}

bool DecodeStoredAvatar(engine::Runtime& runtime) {
  auto& prefs = runtime.GetPrefs();
  if (!prefs.HasKey(keys::tag)) return false;
  const std::string text = prefs.GetString(keys::tag);
  if (text.empty()) return false;
  const auto bytes = engine::Base64Decode(text);
  if (!bytes) {
    runtime.GetLog().Warning("profile: the stored avatar photo is not Base64 text; the avatar stays as it is");
    return false;
  }
  // Decoding goes into a local texture first, so a picture that fails halfway leaves the run's
  // photo whole. An empty reason from DecodeImage means success.
  engine::Texture decoded;
  if (std::string why = engine::DecodeImage(*bytes, decoded, kAvatarMaxSide); !why.empty()) {
    runtime.GetLog().Warning("profile: the stored avatar photo is not a picture (" + why +
                             "); the avatar stays as it is");
    return false;
  }
  engine::Texture& photo = AvatarPhoto(runtime);
  photo.width = decoded.width;
  photo.height = decoded.height;
  photo.pixels = std::move(decoded.pixels);
  photo.source = "stored avatar photo";
  return true;
}

std::string Profile::StoredName(std::string_view key, const engine::TextLabel* field) const {
  // The limit comes from the text input above the label in the scene; with no label or no such
  // input it is 18. The stored text is not shortened: a 25-letter name stays whole in the store
  // and only the returned copy is cut.
  const engine::TextInput* input = field ? field->Object().GetInParent<engine::TextInput>() : nullptr;
  return engine::CutTo(GetPrefs().GetString(key), input ? input->characterLimit : kNameLimit);
}

void Profile::ShowCompanyLogo(engine::Image* image, int index) {
  if (!image) return;
  if (engine::Sprite* sprite = At(*this, CompanyPicture, index, "CompanyPicture")) image->sprite = sprite;
}

// Both avatar widgets change together or, when the index has no texture, not at all.
void Profile::ShowAvatar(int index) {
  engine::Texture* texture = At(*this, AvatarPicture, index, "AvatarPicture");
  if (!texture) return;
  ShowOnRawImage(EditAvatarLogo, texture);
  ShowOnRawImage(CompanyPanelAvatarLogo, texture);
}

void Profile::Start() {
  auto& prefs = GetPrefs();
  const std::string company = StoredName(keys::CompanyName, ComapnyNametext);
  const std::string owner = StoredName(keys::OwnerName, OwnerNametext);
  SetText(MenuCompanynameholder, company);
  SetText(MenuOwnernameholder, owner);
  SetText(ComapnyPanelCompanyNameholder, company);
  SetText(ComapnyPanelOwnerNameholder, owner);
  SetText(CompanyNameholder, company);
  SetText(AvatarNameholder, owner);
  SetText(BusText, company);

  // save() sets Setit to 1. Until then the pictures placed in the scene stay, while the names
  // above are filled in either way.
  if (prefs.GetInt(keys::Setit) == 1) {
    const int logo = prefs.GetInt(keys::CompanyLogo);
    ShowCompanyLogo(MenuCompanyLogo, logo);
    ShowCompanyLogo(CompanyPanelCompanyLogo, logo);
    ShowCompanyLogo(EditCompanyLogo, logo);
    ShowCompanyLogo(BusLogo, logo);
    if (Shared(*this).dummy.AvavtarUpdate) {
      // A photo that cannot be decoded leaves both avatar widgets as they are; the built-in avatar
      // is not used in its place.
      if (DecodeStoredAvatar(GetRuntime())) {
        engine::Texture* photo = &AvatarPhoto(GetRuntime());
        ShowOnRawImage(EditAvatarLogo, photo);
        ShowOnRawImage(CompanyPanelAvatarLogo, photo);
      }
    } else {
      ShowAvatar(prefs.GetInt(keys::AvatarLogo));
    }
  }

  // The first visit opens the edit panel with the menu hidden. The key becomes 1 right away, not
  // in save(), so the next start shows the menu even if nothing was saved.
  if (prefs.GetInt(keys::EditProfile) == 0) {
    Show(editpanel, true);
    Show(mainpnl, false);
    Show(MenuProfile, false);
    Show(Top, false);
    prefs.SetInt(keys::EditProfile, 1);
  }

  // The working indexes start from the store because save() writes both back: with logo 4 stored,
  // changing only a name stores 4 again instead of the member's initial 0.
  CompanyLogoIndex = prefs.GetInt(keys::CompanyLogo);
  AvatarLogoIndex = prefs.GetInt(keys::AvatarLogo);
}

void Profile::Company() {
  Show(CompanyPanel, true);
  Show(mainpnl, false);
}

// The main panel stays hidden here, since Company() hid it on the way in; save() is what brings it
// back.
void Profile::EditPanelButton() {
  PlayClick(ButtonSound);
  Show(CompanyPanel, false);
  Show(editpanel, true);
}

namespace {
// The typed text, or the placeholder (the stored name) when nothing was typed.
std::string TypedOr(const engine::TextLabel* typed, const engine::TextLabel* placeholder) {
  if (typed && !typed->text.empty()) return typed->text;
  return placeholder ? placeholder->text : std::string();
}
}  // namespace

void Profile::save() {
  PlayClick(ButtonSound);
  // The owner's name falls back on AvatarNameholder, the label Start() fills with the stored
  // owner.
  OwnerName = TypedOr(OwnerNametext, AvatarNameholder);
  CompanyName = TypedOr(ComapnyNametext, CompanyNameholder);
  auto& prefs = GetPrefs();
  prefs.SetString(keys::OwnerName, OwnerName);
  prefs.SetString(keys::CompanyName, CompanyName);
  prefs.SetInt(keys::CompanyLogo, CompanyLogoIndex);
  prefs.SetInt(keys::AvatarLogo, AvatarLogoIndex);
  const int logo = prefs.GetInt(keys::CompanyLogo);
  ShowCompanyLogo(MenuCompanyLogo, logo);
  ShowCompanyLogo(BusLogo, logo);
  // Names are read back through StoredName() so that the labels get the cut form, as in Start(),
  // even when the text just stored is longer.
  const std::string company = StoredName(keys::CompanyName, ComapnyNametext);
  const std::string owner = StoredName(keys::OwnerName, OwnerNametext);
  SetText(MenuCompanynameholder, company);
  SetText(MenuOwnernameholder, owner);
  SetText(ComapnyPanelCompanyNameholder, company);
  SetText(ComapnyPanelOwnerNameholder, owner);
  SetText(BusText, company);
  Show(editpanel, false);
  Show(mainpnl, true);
  Show(MenuProfile, true);
  Show(Top, true);
  prefs.SetInt(keys::Setit, 1);
  if (ADManager* ads = Ads(*this)) {
    ads->HideBannerBottomLeft();
    ads->HideBannerBottomRight();
  }
}

void Profile::EditCompanyLogoPanel() {
  PlayClick(ButtonSound);
  Show(CompanyLogoPanel, true);
  Show(editpanel, false);
}

void Profile::EditAvatarLogoPanel() {
  PlayClick(ButtonSound);
  Show(AvatarLogoPanel, true);
  Show(editpanel, false);
}

void Profile::SelectCompanyLogo(int pro) {
  PlayClick(ButtonSound);
  CompanyLogoIndex = pro;
  // Only the edit panel previews the new logo; the menu and the bus keep the old one until save().
  ShowCompanyLogo(EditCompanyLogo, pro);
  Show(CompanyLogoPanel, false);
  Show(editpanel, true);
}

void Profile::SelectAvatarLogo(int pro) {
  PlayClick(ButtonSound);
  AvatarLogoIndex = pro;
  // The company panel's avatar changes at once too, but the index reaches the store only in
  // save().
  ShowAvatar(pro);
  Show(AvatarLogoPanel, false);
  Show(editpanel, true);
}

void Profile::whenComapnyNameEdit() { SetText(CompanyNameholder, ""); }

void Profile::whenOwnerNameEdit() { SetText(AvatarNameholder, ""); }

}  // namespace game
