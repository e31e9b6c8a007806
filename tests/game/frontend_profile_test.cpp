// The company profile: the first-start editor, the save rules, logos and avatars, and the
// gallery photo through the picker, across a scene change and a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Base64.h"
#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/FrontendUtil.h"
#include "game/frontend/PickerController.h"
#include "game/frontend/Profile.h"
#include "game/frontend/dummy.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/gallery/GalleryPicker.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

// Builds a solid test picture with four bytes per pixel. The first byte is the red value and the
// other three are 255, so red 200 gives 200, 255, 255, 255 for each pixel.
engine::Texture Picture(int width, int height, std::uint8_t red) {
  engine::Texture t;
  t.width = width;
  t.height = height;
  // The product is computed as int before the cast. The largest picture used here, 2048 by 2048,
  // needs 16,777,216 bytes, which fits.
  t.pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) t.pixels[i] = red;
  return t;
}

// Binary mode keeps the bytes exactly as encoded on every platform. The stream closes when the
// function returns, so the picker can read the whole file straight after the call.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of pictures for the gallery, removed afterwards.
class PicturesFolder {
public:
  // The name is built from the running test's name, and current_test_info() is null outside a
  // test. An object of this class must therefore be created while a test runs, as a fixture member
  // is.
  PicturesFolder() {
    dir_ = fs::temp_directory_path() /
           ("busline-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Pictures left by an earlier run under the same name would show up in the gallery list, where
    // PickPicture expects exactly one file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PicturesFolder() {
    // The error_code overload reports a failed removal through ec instead of throwing, because an
    // exception leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Dir() const { return dir_.string(); }
  fs::path Path(const std::string& name) const { return dir_ / name; }

private:
  fs::path dir_;
};

// Plain pointers into the scene that was built last. Each load fills a new set, so a test has to
// read them again after Open instead of keeping a widget from before it.
struct ProfileScene {
  Profile* profile = nullptr;
  PickerController* controller = nullptr;
  packages::GalleryPicker* picker = nullptr;
  engine::Texture* sceneAvatar = nullptr;
};

// The menu with the profile, its panels and widgets, the picker and its controller. The two
// avatar widgets start with the scene's own picture.
ProfileScene BuildProfile(engine::Scene& scene, const std::string& picturesDir, bool withDummy = false) {
  auto& assets = scene.GetRuntime().GetAssets();
  // Finds the sprite by name before adding it. The assets belong to the runtime, not the scene, so
  // a second build in the same run gets the same sprite and pointer comparisons hold across a
  // scene change.
  auto sprite = [&](const std::string& name) {
    auto* s = assets.Find<engine::Sprite>(name);
    return s ? s : &assets.Add<engine::Sprite>(name);
  };
  auto texture = [&](const std::string& name) {
    auto* t = assets.Find<engine::Texture>(name);
    return t ? t : &assets.Add<engine::Texture>(name);
  };
  auto make = [&](const std::string& name) -> engine::SceneObject& { return scene.CreateObject(name); };
  auto label = [&](const std::string& name) { return &make(name).Add<engine::TextLabel>(); };
  auto image = [&](const std::string& name) { return &make(name).Add<engine::Image>(); };

  ProfileScene out;
  out.sceneAvatar = texture("scene avatar");
  auto& p = make("Profile").Add<Profile>();
  out.profile = &p;
  p.OwnerNametext = label("OwnerTyped");
  p.ComapnyNametext = label("CompanyTyped");
  p.AvatarNameholder = label("OwnerPlaceholder");
  p.CompanyNameholder = label("CompanyPlaceholder");
  p.MenuOwnernameholder = label("MenuOwner");
  p.MenuCompanynameholder = label("MenuCompany");
  p.ComapnyPanelOwnerNameholder = label("PanelOwner");
  p.ComapnyPanelCompanyNameholder = label("PanelCompany");
  p.BusText = label("BusText");
  p.MenuCompanyLogo = image("MenuLogo");
  p.CompanyPanelCompanyLogo = image("PanelLogo");
  p.EditCompanyLogo = image("EditLogo");
  p.BusLogo = image("BusLogo");
  // Both avatar widgets start on one shared texture, so comparing with sceneAvatar tells a widget
  // that was left alone from one that was given a picture.
  for (const std::string name : {"EditAvatar", "PanelAvatar"}) {
    engine::SceneObject& o = make(name);
    o.Add<engine::RawImage>().texture = out.sceneAvatar;
    (name == "EditAvatar" ? p.EditAvatarLogo : p.CompanyPanelAvatarLogo) = &o;
  }
  // Three logos and three avatars make 0 to 2 the valid indices, and the tests use 7 as one that
  // is out of range.
  for (int i = 0; i < 3; ++i) p.CompanyPicture.push_back(sprite("logo" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) p.AvatarPicture.push_back(texture("avatar" + std::to_string(i)));
  p.editpanel = &make("EditPanel");
  // The panels that open on demand start hidden. The main panel, the menu profile and the top bar
  // are left as created, so a test can see the profile itself hide them.
  p.editpanel->SetActive(false);
  p.mainpnl = &make("MainPanel");
  p.CompanyPanel = &make("CompanyPanel");
  p.CompanyPanel->SetActive(false);
  p.CompanyLogoPanel = &make("LogoChooser");
  p.CompanyLogoPanel->SetActive(false);
  p.AvatarLogoPanel = &make("AvatarChooser");
  p.AvatarLogoPanel->SetActive(false);
  p.MenuProfile = &make("MenuProfile");
  p.Top = &make("Top");

  auto& picker = make("Gallery").Add<packages::GalleryPicker>();
  picker.directory = picturesDir;
  picker.panel = &make("GalleryPanel");
  picker.panel->SetActive(false);
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& row = make("Row" + std::to_string(i));
    row.Add<engine::TextLabel>();
    picker.rows.push_back(&row);
  }
  out.picker = &picker;
  auto& c = make("Picker").Add<PickerController>();
  // The controller gets the very widgets and panels the profile uses, so a picked photo replaces
  // the built-in avatar in the same places and the chooser closes back to the same editor.
  c.EditAvatarLogo = p.EditAvatarLogo;
  c.CompanyPanelAvatarLogo = p.CompanyPanelAvatarLogo;
  c.AvatarLogoPanel = p.AvatarLogoPanel;
  c.editpanel = p.editpanel;
  c.picker = &picker;
  c.image = &make("PickedPreview");
  c.image->Add<engine::RawImage>();
  out.controller = &c;
  // Only the "Other" scene asks for this object. Loading that scene is how a test gets the photo
  // flag cleared.
  if (withDummy) make("Dummy").Add<dummy>();
  return out;
}

// Returns the texture itself, so the tests compare identity and not pixels. The object must carry
// a RawImage, since the result of Get is used without a check.
engine::Texture* Shown(const engine::SceneObject* avatar) { return avatar->Get<engine::RawImage>()->texture; }

class ProfileTest : public ::testing::Test {
protected:
  // The builders run at each load and overwrite s, so s describes the scene loaded last, whichever
  // of the two it was.
  void SetUp() override {
    h.DefineScene("MainMenu", [this](engine::Scene& scene) { s = BuildProfile(scene, folder.Dir()); });
    h.DefineScene("Other", [this](engine::Scene& scene) { s = BuildProfile(scene, folder.Dir(), true); });
  }
  // Load builds the scene and the first frame lets the profile read the store. Calling it again
  // acts as another start of the menu in the same run: widgets are new, while the store and the
  // shared state carry over. A test that must change the scene before the profile starts calls the
  // two steps itself.
  void Open(const char* scene = "MainMenu") {
    h.Load(scene);
    h.Frame();
  }
  bool Active(std::string_view path) { return h.Find(path).ActiveSelf(); }
  // Setit makes the saved pictures apply at start and EditProfile keeps the editor from opening by
  // itself. Logo 2 and avatar 1 differ from each other and from 0, so a swapped or unread index
  // would show.
  void SetupSavedProfile() {
    h.Prefs().SetInt(keys::Setit, 1);
    h.Prefs().SetInt(keys::EditProfile, 1);
    h.Prefs().SetInt(keys::CompanyLogo, 2);
    h.Prefs().SetInt(keys::AvatarLogo, 1);
  }
  // Puts a picture in the folder and picks it through the controller's chooser.
  void PickPicture(const std::string& name, const engine::Texture& picture) {
    WriteFile(folder.Path(name), engine::EncodePng(picture));
    s.profile->EditAvatarLogoPanel();
    s.controller->OnPressShowPicker();
    ASSERT_TRUE(s.picker->IsOpen());
    // Pick(0) is the picture just written only if it is the sole file, so a test can use this
    // helper once per folder. A failed ASSERT here leaves the helper but not the test that called
    // it.
    ASSERT_EQ(s.picker->Files().size(), 1u);
    s.picker->Pick(0);
    FinishLoading();
  }
  // The picture decodes off the frame loop: frames go on until it is in.
  void FinishLoading() {
    // Sleeping between frames gives the decoding time to run. The limit of 6000 rounds means at
    // least six seconds of waiting, so a load that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 6000 && s.controller->Loading(); ++i) {
      h.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(s.controller->Loading());
  }

  // Members are built in this order and destroyed in reverse, so the folder exists before a scene
  // reads its path and is deleted only after the harness is gone.
  PicturesFolder folder;
  Harness h;
  ProfileScene s;
};

TEST_F(ProfileTest, FirstStartOpensTheEditorAndAppliesNoLogoBeforeASave) {
  // Names are stored but Setit is not, which is the state before any save: the names must show,
  // the logo and avatar must not.
  h.Prefs().SetString(keys::CompanyName, "Blue Line");
  h.Prefs().SetString(keys::OwnerName, "Ana");
  Open();
  EXPECT_TRUE(Active("EditPanel"));
  EXPECT_FALSE(Active("MainPanel"));
  EXPECT_FALSE(Active("MenuProfile"));
  EXPECT_FALSE(Active("Top"));
  // Opening the editor sets this mark itself, without a save, and that is why the second Open
  // below goes to the main panel.
  EXPECT_EQ(h.Prefs().GetInt(keys::EditProfile), 1);
  EXPECT_EQ(s.profile->MenuCompanyLogo->sprite, nullptr);
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.sceneAvatar);
  for (auto* l : {s.profile->MenuCompanynameholder, s.profile->ComapnyPanelCompanyNameholder,
                  s.profile->CompanyNameholder, s.profile->BusText})
    EXPECT_EQ(l->text, "Blue Line");
  for (auto* l : {s.profile->MenuOwnernameholder, s.profile->ComapnyPanelOwnerNameholder, s.profile->AvatarNameholder})
    EXPECT_EQ(l->text, "Ana");

  Open();  // the editor opens by itself only once
  EXPECT_FALSE(Active("EditPanel"));
  EXPECT_TRUE(Active("MainPanel"));
}

// A name longer than its field allows (put into the store by other means) is cut to the
// field's length when read, so no label lays out 300,000 characters every frame.
TEST_F(ProfileTest, AStoredNameIsCutToItsFieldsLength) {
  SetupSavedProfile();
  h.Prefs().SetString(keys::CompanyName, std::string(300000, 'x'));
  // The first letter takes two bytes in UTF-8. A limit of 10 must count characters, giving that
  // letter and nine y's, or 11 bytes; a cut by bytes would keep only eight y's.
  h.Prefs().SetString(keys::OwnerName, "\u00c5" + std::string(40, 'y'));
  // Load and Frame are called apart here because the input with its limit must be in place before
  // the first frame, when the profile reads the names.
  h.Load("MainMenu");
  s.profile->OwnerNametext->Object().Add<engine::TextInput>().characterLimit = 10;
  h.Frame();
  EXPECT_EQ(s.profile->MenuCompanynameholder->text, std::string(18, 'x'));  // the profile fields' 18
  EXPECT_EQ(s.profile->BusText->text, std::string(18, 'x'));
  EXPECT_EQ(s.profile->MenuOwnernameholder->text, "\u00c5" + std::string(9, 'y'));  // this field's 10
  EXPECT_EQ(h.Prefs().GetString(keys::CompanyName).size(), 300000u) << "the store keeps what it holds";
}

TEST_F(ProfileTest, SavedProfileShowsItsLogoAndAvatarAtStart) {
  SetupSavedProfile();
  Open();
  // One stored index drives all four logo widgets, so each must show picture 2.
  for (auto* image :
       {s.profile->MenuCompanyLogo, s.profile->CompanyPanelCompanyLogo, s.profile->EditCompanyLogo, s.profile->BusLogo})
    EXPECT_EQ(image->sprite, s.profile->CompanyPicture[2]);
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.profile->AvatarPicture[1]);
  EXPECT_EQ(Shown(s.profile->CompanyPanelAvatarLogo), s.profile->AvatarPicture[1]);
  EXPECT_EQ(s.profile->CompanyLogoIndex, 2);
  EXPECT_EQ(s.profile->AvatarLogoIndex, 1);
}

TEST_F(ProfileTest, SaveTakesTypedNamesOrKeepsTheStoredOnes) {
  h.Prefs().SetString(keys::CompanyName, "Blue Line");
  h.Prefs().SetString(keys::OwnerName, "Ana");
  Open();
  // Nothing typed: the placeholders keep the stored names.
  s.profile->save();
  EXPECT_EQ(h.Prefs().GetString(keys::CompanyName), "Blue Line");
  EXPECT_EQ(h.Prefs().GetString(keys::OwnerName), "Ana");
  // The first save sets Setit, which lets the saved logo and avatar apply at later starts.
  EXPECT_EQ(h.Prefs().GetInt(keys::Setit), 1);
  EXPECT_FALSE(Active("EditPanel"));
  EXPECT_TRUE(Active("MainPanel"));
  EXPECT_TRUE(Active("MenuProfile"));
  EXPECT_TRUE(Active("Top"));

  // A typed owner name is saved; a company field emptied by starting to edit saves empty.
  s.profile->OwnerNametext->text = "Rui";
  // With nothing typed, save falls back on the placeholder. Starting to edit clears that
  // placeholder, so the company name goes from "Blue Line" to empty, unlike in the first save.
  s.profile->whenComapnyNameEdit();
  s.profile->save();
  EXPECT_EQ(h.Prefs().GetString(keys::OwnerName), "Rui");
  EXPECT_EQ(h.Prefs().GetString(keys::CompanyName), "");
  // HasKey tells an empty name that was stored from a key that was removed.
  EXPECT_TRUE(h.Prefs().HasKey(keys::CompanyName));
  EXPECT_EQ(s.profile->MenuOwnernameholder->text, "Rui");
  EXPECT_EQ(s.profile->BusText->text, "");
}

TEST_F(ProfileTest, AChosenLogoTakesEffectOnlyThroughSave) {
  SetupSavedProfile();
  // Starts from logo 0 so that both later choices, 2 and then 1, differ from what is stored.
  h.Prefs().SetInt(keys::CompanyLogo, 0);
  Open();
  s.profile->EditCompanyLogoPanel();
  EXPECT_TRUE(Active("LogoChooser"));
  s.profile->SelectCompanyLogo(2);
  // Choosing changes only the editor's preview. The menu still shows picture 0, because nothing
  // has been saved.
  EXPECT_EQ(s.profile->EditCompanyLogo->sprite, s.profile->CompanyPicture[2]);
  EXPECT_EQ(s.profile->MenuCompanyLogo->sprite, s.profile->CompanyPicture[0]);
  EXPECT_FALSE(Active("LogoChooser"));
  EXPECT_TRUE(Active("EditPanel"));
  Open();  // left without saving
  EXPECT_EQ(h.Prefs().GetInt(keys::CompanyLogo), 0);
  EXPECT_EQ(s.profile->EditCompanyLogo->sprite, s.profile->CompanyPicture[0]);

  s.profile->SelectCompanyLogo(1);
  s.profile->save();
  EXPECT_EQ(h.Prefs().GetInt(keys::CompanyLogo), 1);
  EXPECT_EQ(s.profile->MenuCompanyLogo->sprite, s.profile->CompanyPicture[1]);
  EXPECT_EQ(s.profile->BusLogo->sprite, s.profile->CompanyPicture[1]);
  EXPECT_EQ(s.profile->CompanyPanelCompanyLogo->sprite, s.profile->CompanyPicture[0]);  // refreshed at the next start
}

TEST_F(ProfileTest, AnIndexBeyondThePicturesKeepsTheWidgetAndIsLogged) {
  Open();
  // Only 0 to 2 exist. The index is still taken as 7, but the widget keeps its texture and the log
  // names the list and its size.
  s.profile->SelectAvatarLogo(7);
  EXPECT_EQ(s.profile->AvatarLogoIndex, 7);
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.sceneAvatar);
  EXPECT_TRUE(h.Log().Contains("AvatarPicture has 3 elements"));
}

TEST_F(ProfileTest, APickedPhotoIsStoredSavedAtOnceAndShown) {
  SetupSavedProfile();
  Open();
  // The cast relies on the harness keeping its store in memory, and it gives access to the flush
  // counter.
  auto& storage = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage());
  // Taken just before the pick, so flushes made during start do not count. Exactly one more is
  // expected, with no call to save().
  const int flushes = storage.flushes;
  // Twice as wide as the limit of 1024, so both sides are halved to 1024 by 512 and the
  // proportions stay.
  PickPicture("me.png", Picture(2048, 1024, 200));

  const auto bytes = engine::Base64Decode(h.Prefs().GetString(keys::tag));
  ASSERT_TRUE(bytes.has_value());
  engine::Texture stored;
  // DecodeImage returns an error text, so an empty result means the stored bytes are a readable
  // picture.
  ASSERT_EQ(engine::DecodeImage(*bytes, stored), "");
  EXPECT_EQ(stored.width, 1024);  // scaled down to the chooser's largest size
  EXPECT_EQ(stored.height, 512);
  EXPECT_EQ(storage.flushes, flushes + 1);
  // The flag makes later starts in this run show the photo instead of the built-in avatar.
  EXPECT_TRUE(Shared(h.Rt()).dummy.AvavtarUpdate);
  // The runtime holds one photo texture, and all three widgets must point to it, not to copies.
  engine::Texture* photo = &AvatarPhoto(h.Rt());
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), photo);
  EXPECT_EQ(Shown(s.profile->CompanyPanelAvatarLogo), photo);
  EXPECT_EQ(Shown(s.controller->image), photo);
  EXPECT_FALSE(Active("AvatarChooser"));
  EXPECT_TRUE(Active("EditPanel"));
  EXPECT_FALSE(Active("GalleryPanel"));
}

TEST_F(ProfileTest, APickedPhotoDecodesWhileFramesGoOn) {
  SetupSavedProfile();
  Open();
  WriteFile(folder.Path("big.png"), engine::EncodePng(Picture(2048, 2048, 90)));
  s.profile->EditAvatarLogoPanel();
  s.controller->OnPressShowPicker();
  s.picker->Pick(0);
  // Pick only starts the load, and the result is taken in a frame. No frame has run yet, so this
  // check and the next do not depend on how fast the picture decodes.
  EXPECT_TRUE(s.controller->Loading());
  EXPECT_FALSE(h.Prefs().HasKey(keys::tag)) << "nothing is taken before a frame hands it over";
  h.Frame();
  FinishLoading();
  EXPECT_TRUE(h.Prefs().HasKey(keys::tag));
  EXPECT_EQ(AvatarPhoto(h.Rt()).width, 1024);
}

TEST_F(ProfileTest, ThePhotoSurvivesASceneChangeButNotADummyOrARestart) {
  SetupSavedProfile();
  Open();
  // At 8 by 8 the picture is below the size limit and is stored unscaled.
  PickPicture("me.png", Picture(8, 8, 10));
  const std::string tag = h.Prefs().GetString(keys::tag);

  // Same run, another start of the menu: the photo, decoded from "tag".
  AvatarPhoto(h.Rt()).pixels.clear();
  Open();
  engine::Texture* photo = &AvatarPhoto(h.Rt());
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), photo);
  EXPECT_EQ(photo->width, 8);
  // The pixels were emptied before this start, so the full 256 bytes can only have come from
  // decoding the stored tag again.
  EXPECT_EQ(photo->pixels.size(), 8u * 8u * 4u);

  // Choosing a built-in avatar keeps the flag: the next start still shows the photo.
  s.profile->SelectAvatarLogo(2);
  Open();
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), photo);

  // A scene with a dummy clears the flag: the built-in avatar again.
  Open("Other");
  // The flag lives in the runtime's shared state, so it stays down when the menu, which has no
  // such object, loads next.
  EXPECT_FALSE(Shared(h.Rt()).dummy.AvavtarUpdate);
  Open();
  // Avatar 2 was chosen above but never saved, so the stored index 1 decides.
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.profile->AvatarPicture[1]);

  // A restart starts with the flag down: the built-in avatar, and "tag" is still stored.
  Harness::Options options;
  // A restart is played by a second harness on a copy of the stored values. The first harness
  // still owns its own store, and shared state such as the flag is not carried over.
  auto copy = std::make_unique<engine::MemoryPrefsStorage>();
  copy->values = static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage()).values;
  options.storage = std::move(copy);
  Harness restarted(std::move(options));
  ProfileScene r;
  restarted.DefineScene("MainMenu", [&](engine::Scene& scene) { r = BuildProfile(scene, folder.Dir()); });
  restarted.Load("MainMenu");
  restarted.Frame();
  // Neither the cleared flag nor the restart removes the photo; it is only not shown.
  EXPECT_EQ(restarted.Prefs().GetString(keys::tag), tag);
  EXPECT_EQ(Shown(r.profile->EditAvatarLogo), r.profile->AvatarPicture[1]);
}

TEST_F(ProfileTest, AStoredTagThatIsNotAPictureLeavesTheAvatarWidgetsAsTheyAre) {
  const engine::Texture tiny = Picture(2, 2, 0);
  const auto png = engine::EncodePng(tiny);
  // Twenty bytes hold the PNG signature, the header's length and type, and the width, so the data
  // starts like a real picture but breaks off inside its header.
  const std::string cut = engine::Base64Encode(std::vector<std::uint8_t>(png.begin(), png.begin() + 20));
  const std::string words = engine::Base64Encode(std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '!'});
  // The last two are proper Base64 and have to be turned down by the image decoder, while the
  // others try the handling of the text itself.
  for (const std::string& tag : {std::string(), std::string("not Base64 at all!"), std::string("QUJD\n"), words, cut}) {
    SCOPED_TRACE("tag \"" + tag + "\"");
    SetupSavedProfile();
    h.Prefs().SetString(keys::tag, tag);
    // Set by hand because no photo was picked in this run. With the flag down the start would show
    // the built-in avatar and the tag would not matter.
    Shared(h.Rt()).dummy.AvavtarUpdate = true;
    Open();
    // Avatar 1 is stored, yet it is not used as a substitute: with the flag up, an unreadable tag
    // leaves the scene's own picture.
    EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.sceneAvatar);
    EXPECT_EQ(Shown(s.profile->CompanyPanelAvatarLogo), s.sceneAvatar);
    EXPECT_EQ(h.Prefs().GetString(keys::tag), tag);  // nothing is thrown away
  }
}

TEST_F(ProfileTest, APictureThatFailsToLoadIsLoggedAndKeepsTheStoredPhoto) {
  SetupSavedProfile();
  // Stands for an earlier photo. Only its survival is checked, so it need not be a picture.
  h.Prefs().SetString(keys::tag, "QUJD");
  Open();
  WriteFile(folder.Path("broken.jpg"), {0xFF, 0xD8, 0xFF, 0x00, 0x01});
  s.profile->EditAvatarLogoPanel();
  s.controller->OnPressShowPicker();
  s.picker->Pick(0);
  // Loading must also end when the picture fails, otherwise this wait would run into its limit.
  FinishLoading();
  EXPECT_TRUE(h.Log().Contains("Failed to load texture url:file://" + folder.Path("broken.jpg").string()));
  EXPECT_EQ(h.Prefs().GetString(keys::tag), "QUJD");
  // With the flag still down, the next start goes on showing the built-in avatar.
  EXPECT_FALSE(Shared(h.Rt()).dummy.AvavtarUpdate);
  EXPECT_EQ(Shown(s.profile->EditAvatarLogo), s.profile->AvatarPicture[1]);
  // A failure closes the chooser and returns to the editor just as a success does, so the player
  // is not left in the chooser.
  EXPECT_FALSE(Active("AvatarChooser"));
  EXPECT_TRUE(Active("EditPanel"));
}

TEST_F(ProfileTest, PanelButtonsMoveBetweenThePanels) {
  // Marks the first start as done, so the editor seen below was opened by its button and not by
  // the profile itself.
  h.Prefs().SetInt(keys::EditProfile, 1);
  Open();
  s.profile->Company();
  EXPECT_TRUE(Active("CompanyPanel"));
  EXPECT_FALSE(Active("MainPanel"));
  s.profile->EditPanelButton();
  EXPECT_FALSE(Active("CompanyPanel"));
  EXPECT_TRUE(Active("EditPanel"));
  s.profile->whenOwnerNameEdit();
  EXPECT_EQ(s.profile->AvatarNameholder->text, "");
}

}  // namespace
}  // namespace game
