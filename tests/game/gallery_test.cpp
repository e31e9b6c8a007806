// The gallery picker: which files it lists, how it reads one within size limits, the pictures
// directory it uses, and the in-game chooser's pages, picks and cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "packages/gallery/GalleryPicker.h"
#include "packages/gallery/Pictures.h"
#include "tests/support/Harness.h"

namespace packages {
namespace {

namespace fs = std::filesystem;
using testing_support::Harness;

// Two groups of checks run on a real temporary folder. The first calls the listing, loading and
// directory functions directly; the second drives the chooser through Show, NextPage, Pick and
// Cancel. Png makes encoded images of a given size and Put writes them into the folder, so a test
// decides exactly what a listing can find. The chooser fixture builds on the folder fixture,
// points the picker at the same directory and collects reported paths in a vector, which lets a
// test tell a pick from a close without one.
std::vector<std::uint8_t> Png(int width, int height) {
  engine::Texture t;
  t.width = width;
  t.height = height;
  // Four bytes per pixel, so a 2 x 2 picture gets 16 bytes. The product is formed as an int before
  // the cast; the largest size used here, 2048 x 1024, gives 8388608 and fits.
  t.pixels.assign(static_cast<std::size_t>(width * height * 4), 128);
  return engine::EncodePng(t);
}

class GalleryFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder carries the test's own name, so tests running side by side do not see each
    // other's files.
    dir = fs::temp_directory_path() /
          ("busline-gallery-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that stopped before TearDown may have left; stale pictures would change
    // the listings.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code, a failed removal is not thrown out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Returns the full path of the written file. The stream closes when the function ends, so the
  // caller can read the file at once.
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  }
  std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(fs::path(p).filename().string());
    return names;
  }

  fs::path dir;
};

TEST_F(GalleryFolder, ListsPngAndJpegFilesByNameInAnyLetterCase) {
  const auto png = Png(2, 2);
  // All seven files hold the same PNG bytes, so what separates them is the name: a.JPG is listed
  // and archive.png.zip is not.
  for (const char* name : {"b.png", "a.JPG", "c.jpeg", "d.PnG", "notes.txt", "archive.png.zip", "noext"})
    Put(name, png);
  // A directory with a picture's extension must not be taken for a file.
  fs::create_directories(dir / "folder.png");
  const PictureList list = ListPictures(dir.string());
  EXPECT_EQ(list.error, "");
  EXPECT_EQ(Names(list.files), (std::vector<std::string>{"a.JPG", "b.png", "c.jpeg", "d.PnG"}));
  // The second argument caps the list: four files match, two come back.
  EXPECT_EQ(ListPictures(dir.string(), 2).files.size(), 2u);
}

TEST_F(GalleryFolder, AMissingOrUnsetDirectoryGivesAnEmptyListAndAReason) {
  const PictureList missing = ListPictures((dir / "absent").string());
  EXPECT_TRUE(missing.files.empty());
  EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
  EXPECT_FALSE(ListPictures("").error.empty());
}

TEST_F(GalleryFolder, LoadPictureScalesDownToTheLargestSideAndTakesFileAddresses) {
  // The longer side is twice the limit of 1024, so both sides are halved: 2048 x 1024 becomes 1024
  // x 512.
  const std::string path = Put("wide.png", Png(2048, 1024));
  engine::Texture t;
  // An empty string means success; any other text is the reason for a failure.
  EXPECT_EQ(LoadPicture("file://" + path, 1024, t), "");
  EXPECT_EQ(t.width, 1024);
  EXPECT_EQ(t.height, 512);
  EXPECT_EQ(t.pixels.size(), 1024u * 512u * 4u);
  engine::Texture small;
  EXPECT_EQ(LoadPicture(Put("small.png", Png(30, 40)), 1024, small), "");
  EXPECT_EQ(small.width, 30);  // never scaled up
  EXPECT_EQ(small.height, 40);
}

TEST_F(GalleryFolder, LoadPictureRefusesWhatIsNotAPictureAndKeepsTheTexture) {
  engine::Texture t;
  // A marker value: if a failed load wrote to the texture, the width would no longer be 3.
  t.width = 3;
  // In order: text under a .png name, a file that does not exist, a directory, an empty address,
  // and a scheme with no path after it.
  const std::string cases[] = {Put("text.png", {'h', 'i'}), (dir / "absent.png").string(), dir.string(), "", "file://"};
  for (const std::string& address : cases) {
    EXPECT_NE(LoadPicture(address, 1024, t), "") << address;
    EXPECT_EQ(t.width, 3) << address;
  }
}

TEST(GalleryDirectory, TheSettingComesFirst) {
  engine::AppInfo app;
  app.settings["gallery.picturesDirectory"] = "/srv/pictures";
  EXPECT_EQ(PicturesDirectory(app), "/srv/pictures");
  // Without the setting the environment decides, XDG_PICTURES_DIR before HOME. With neither
  // variable set, nothing is checked.
  const engine::AppInfo none;
  const std::string fallback = PicturesDirectory(none);
  if (!EnvironmentValue("XDG_PICTURES_DIR").empty()) {
    EXPECT_EQ(fallback, EnvironmentValue("XDG_PICTURES_DIR"));
  } else if (!EnvironmentValue("HOME").empty()) {
    EXPECT_EQ(fallback, (fs::path(EnvironmentValue("HOME")) / "Pictures").string());
  }
}

// The chooser in a scene: a panel with three rows.
class Chooser : public GalleryFolder {
protected:
  void SetUp() override {
    // The folder must exist first, because the picker is given its path below.
    GalleryFolder::SetUp();
    picker = &h.Add<GalleryPicker>("Gallery");
    picker->directory = dir.string();
    picker->panel = &h.Make("Gallery/Panel");
    // Starts hidden, so the tests can see Show turn the panel on.
    picker->panel->SetActive(false);
    picker->titleLabel = &h.Add<engine::TextLabel>("Gallery/Panel/Title");
    picker->statusLabel = &h.Add<engine::TextLabel>("Gallery/Panel/Status");
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& row = h.Make("Gallery/Panel/Row" + std::to_string(i));
      h.Add<engine::TextLabel>("Gallery/Panel/Row" + std::to_string(i) + "/Name");
      picker->rows.push_back(&row);
    }
    owner = &h.Add<engine::Behaviour>("Owner");
    picker->SetCompletion(*owner, [this](const std::string& path) { picked.push_back(path); });
  }
  std::string RowText(int i) {
    return picker->rows[static_cast<std::size_t>(i)]->GetInChildren<engine::TextLabel>(true)->text;
  }
  bool RowShown(int i) { return picker->rows[static_cast<std::size_t>(i)]->ActiveSelf(); }

  Harness h;
  GalleryPicker* picker = nullptr;
  engine::Behaviour* owner = nullptr;
  std::vector<std::string> picked;
};

TEST_F(Chooser, ShowsPagesOfFileNamesAndReportsThePickedPath) {
  // Five files over three rows make two pages, the second holding two files.
  for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"}) Put(name, Png(2, 2));
  picker->Show("Select Image", "AvatarPhoto.png", 1024);
  EXPECT_TRUE(picker->IsOpen());
  EXPECT_TRUE(picker->panel->ActiveSelf());
  EXPECT_EQ(picker->titleLabel->text, "Select Image");
  EXPECT_EQ(picker->MaxSize(), 1024);
  EXPECT_EQ(picker->statusLabel->text, "1 / 2");
  EXPECT_EQ(RowText(0), "1.png");
  EXPECT_EQ(RowText(2), "3.png");
  picker->NextPage();
  EXPECT_EQ(picker->statusLabel->text, "2 / 2");
  EXPECT_EQ(RowText(0), "4.png");
  EXPECT_TRUE(RowShown(1));
  EXPECT_FALSE(RowShown(2));  // no sixth file
  picker->NextPage();         // already the last page
  EXPECT_EQ(picker->Page(), 1);

  // On page 1, row 2 stands for file 1 * 3 + 2 = 5, while the last index is 4.
  picker->Pick(2);  // an empty row: ignored, the chooser stays
  EXPECT_TRUE(picker->IsOpen());
  EXPECT_TRUE(picked.empty());
  // Row 1 stands for file 1 * 3 + 1 = 4, which is 5.png.
  picker->Pick(1);
  EXPECT_FALSE(picker->IsOpen());
  EXPECT_FALSE(picker->panel->ActiveSelf());
  EXPECT_EQ(picked, std::vector<std::string>{(dir / "5.png").string()});
  picker->Pick(0);  // closed: nothing more
  EXPECT_EQ(picked.size(), 1u);
}

TEST_F(Chooser, CancelClosesWithoutAPickAndAnEmptyFolderSaysSo) {
  picker->Show("Select Image", "x", 1024);
  EXPECT_TRUE(picker->Files().empty());
  EXPECT_EQ(picker->statusLabel->text, "No pictures in " + dir.string());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(RowShown(i));
  picker->Pick(0);
  picker->Pick(-1);
  picker->Cancel();
  EXPECT_FALSE(picker->IsOpen());
  EXPECT_TRUE(picked.empty());
}

TEST_F(Chooser, OnlyTheRegisteredOwnerClearsTheCompletion) {
  Put("a.png", Png(2, 2));
  auto& other = h.Add<engine::Behaviour>("Other");
  // This behaviour did not register the completion, so the call must leave it in place and the
  // next pick is still reported.
  picker->ClearCompletion(other);
  picker->Show("t", "x", 0);
  picker->Pick(0);
  EXPECT_EQ(picked.size(), 1u);
  // Now the owner clears it: the second pick adds nothing and the count stays at 1.
  picker->ClearCompletion(*owner);
  picker->Show("t", "x", 0);
  picker->Pick(0);
  EXPECT_EQ(picked.size(), 1u);
}

}  // namespace
}  // namespace packages
