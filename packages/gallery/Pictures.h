#pragma once
// The user's picture files on a desktop: where they are, which of them the chooser lists, and
// reading one into a texture within size limits.
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {
struct AppInfo;
}  // namespace engine

namespace packages {

// A picture file larger than this is refused before it is read.
inline constexpr std::size_t kMaxPictureFileBytes = 64u * 1024u * 1024u;
// The chooser lists at most this many files, so a huge folder cannot stall the menu.
inline constexpr std::size_t kMaxListedPictures = 2000;

// The value of an environment variable, or empty. The one place the gallery asks the system.
std::string EnvironmentValue(const char* name);

// The pictures directory: the setting "gallery.picturesDirectory", else $XDG_PICTURES_DIR,
// else $HOME/Pictures; empty when none of them is set.
std::string PicturesDirectory(const engine::AppInfo& app);

struct PictureList {
  std::vector<std::string> files;  // full paths, sorted by name
  std::string error;               // why the directory could not be read; empty when it could
};

// The PNG and JPEG files (by extension, any letter case) directly in `directory`.
PictureList ListPictures(const std::string& directory, std::size_t limit = kMaxListedPictures);

// Reads a picture file, given as a path or as a "file://" address, and decodes it into `out`,
// scaled down so that its longer side is at most `maxSide` (0: as it is). Empty on success,
// otherwise why not; `out` is then left as it was.
std::string LoadPicture(std::string_view address, int maxSide, engine::Texture& out);

// LoadPicture on a worker thread, so that frames go on while a large picture decodes. The
// worker touches nothing of the game's: the result is taken on the game's thread once Ready.
// Where no thread can be started, the picture is loaded at once.
class PictureLoad {
public:
  PictureLoad(std::string address, int maxSide);
  PictureLoad(PictureLoad&&) = default;
  PictureLoad& operator=(PictureLoad&&) = default;
  // Waits for a worker still running, so it never outlives what started it.
  ~PictureLoad() = default;

  bool Ready() const;
  // LoadPicture's result; only once Ready, and only once.
  std::string Take(engine::Texture& out);

private:
  struct Result {
    std::string why;
    engine::Texture picture;
  };
  std::future<Result> worker_;
  std::unique_ptr<Result> done_;  // loaded at once
};

}  // namespace packages
