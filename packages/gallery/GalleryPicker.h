#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class TextLabel;
}

namespace packages {

// The gallery picker: shows a chooser of the user's pictures and reports the file path of the
// one picked. On the desktop the chooser is an in-game list of the PNG and JPEG files in the
// pictures directory, a page of rows at a time; each row's button calls Pick with its row.
class GalleryPicker : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "GalleryPicker";
  static void Describe(engine::TypeBuilder<GalleryPicker>& t);

  using Completion = std::function<void(const std::string& path)>;

  // Opens the chooser. `maxSize` is the largest picture side the caller asks for; the picker
  // keeps it for whoever loads the picked file. The desktop list copies nothing, so the output
  // file name is only remembered.
  void Show(const std::string& title, const std::string& outputFileName, int maxSize);
  // The handler that gets the picked path; one at a time. An owner clears only its own.
  void SetCompletion(const engine::Behaviour& owner, Completion completion);
  void ClearCompletion(const engine::Behaviour& owner);

  void Pick(int row);
  void NextPage();
  void PreviousPage();
  void Cancel();

  bool IsOpen() const { return open_; }
  const std::vector<std::string>& Files() const { return files_; }
  int Page() const { return page_; }
  int MaxSize() const { return maxSize_; }
  const std::string& OutputFileName() const { return outputFileName_; }
  // The directory listed: `directory` when set, else the configured or the user's one.
  std::string Directory() const;

  void OnDestroy() override;

  std::string directory;  // empty: the setting, then $XDG_PICTURES_DIR, then $HOME/Pictures
  engine::SceneObject* panel = nullptr;
  engine::TextLabel* titleLabel = nullptr;
  engine::TextLabel* statusLabel = nullptr;
  // Each row shows one file name in the TextLabel on it or below it.
  std::vector<engine::SceneObject*> rows;

private:
  int PageCount() const;
  void ShowPage();
  void Close();

  std::vector<std::string> files_;
  std::string outputFileName_;
  int maxSize_ = 0;
  int page_ = 0;
  bool open_ = false;
  const engine::Behaviour* completionOwner_ = nullptr;
  Completion completion_;
};

}  // namespace packages
