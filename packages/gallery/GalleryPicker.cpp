/*
 * Runs an in-game picture chooser: Show lists the directory and opens the panel on page 0,
 * ShowPage maps a slice of the file list onto the row objects, and Pick turns a row back into a
 * file and hands its path to the completion handler. The page number and row count together link a
 * row to its file, so ShowPage and Pick must compute the index alike. Closing hides the panel but
 * keeps the file list.
 */
#include "packages/gallery/GalleryPicker.h"

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "packages/gallery/Pictures.h"

namespace packages {

void GalleryPicker::Describe(engine::TypeBuilder<GalleryPicker>& t) {
  t.Field("directory", &GalleryPicker::directory)
      .Field("panel", &GalleryPicker::panel)
      .Field("titleLabel", &GalleryPicker::titleLabel)
      .Field("statusLabel", &GalleryPicker::statusLabel)
      .Field("rows", &GalleryPicker::rows);
  t.Op("Pick", &GalleryPicker::Pick)
      .Op("NextPage", &GalleryPicker::NextPage)
      .Op("PreviousPage", &GalleryPicker::PreviousPage)
      .Op("Cancel", &GalleryPicker::Cancel);
}

std::string GalleryPicker::Directory() const {
  return directory.empty() ? PicturesDirectory(GetRuntime().App()) : directory;
}

void GalleryPicker::Show(const std::string& title, const std::string& outputFileName, int maxSize) {
  outputFileName_ = outputFileName;
  // Zero or less becomes 0, which LoadPicture takes as no size limit.
  maxSize_ = maxSize > 0 ? maxSize : 0;
  const std::string dir = Directory();
  PictureList list = ListPictures(dir);
  if (!list.error.empty()) GetLog().Warning("gallery: " + list.error);
  files_ = std::move(list.files);
  page_ = 0;
  open_ = true;
  if (titleLabel) titleLabel->text = title;
  if (panel) panel->SetActive(true);
  // ShowPage leaves the status label alone when there are no files, so this text stays.
  if (files_.empty() && statusLabel) statusLabel->text = dir.empty() ? "No pictures folder" : "No pictures in " + dir;
  ShowPage();
}

void GalleryPicker::SetCompletion(const engine::Behaviour& owner, Completion completion) {
  completionOwner_ = &owner;
  completion_ = std::move(completion);
}

// A call from an owner that has since been replaced does nothing, so it cannot remove the newer
// handler.
void GalleryPicker::ClearCompletion(const engine::Behaviour& owner) {
  if (completionOwner_ != &owner) return;
  completionOwner_ = nullptr;
  completion_ = nullptr;
}

int GalleryPicker::PageCount() const {
  if (rows.empty() || files_.empty()) return 1;
  // Rounds up: 7 files on 3 rows give (7 + 2) / 3 = 3 pages, the last with one file.
  return static_cast<int>((files_.size() + rows.size() - 1) / rows.size());
}

void GalleryPicker::ShowPage() {
  const std::size_t first = static_cast<std::size_t>(page_) * rows.size();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    engine::SceneObject* row = rows[r];
    // An empty slot still counts as a row, which keeps the later rows in step with Pick.
    if (!row) continue;
    const bool used = first + r < files_.size();
    row->SetActive(used);
    if (!used) continue;
    if (auto* label = row->GetInChildren<engine::TextLabel>(true))
      label->text = std::filesystem::path(files_[first + r]).filename().string();
  }
  if (!files_.empty() && statusLabel)
    statusLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(PageCount());
}

void GalleryPicker::Pick(int row) {
  if (!open_) {
    GetLog().Warning("gallery: Pick while the chooser is closed; ignored");
    return;
  }
  // Page 2 with 5 rows and row 3 gives file 13. The wide signed type lets a negative row reach the
  // check below.
  const long long index = static_cast<long long>(page_) * static_cast<long long>(rows.size()) + row;
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || index >= static_cast<long long>(files_.size())) {
    GetLog().Warning("gallery: no picture at row " + std::to_string(row) + "; ignored");
    return;
  }
  // Copied because the handler may call Show, which replaces the file list.
  const std::string path = files_[static_cast<std::size_t>(index)];
  Close();
  // A copy: the handler may replace itself while it runs.
  if (Completion completion = completion_) completion(path);
}

void GalleryPicker::NextPage() {
  if (!open_ || page_ + 1 >= PageCount()) return;
  ++page_;
  ShowPage();
}

void GalleryPicker::PreviousPage() {
  if (!open_ || page_ == 0) return;
  --page_;
  ShowPage();
}

void GalleryPicker::Cancel() {
  // The handler is not told, and it stays set for the next Show.
  if (open_) Close();
}

void GalleryPicker::Close() {
  open_ = false;
  if (panel) panel->SetActive(false);
}

void GalleryPicker::OnDestroy() { completion_ = nullptr; }

}  // namespace packages
