#pragma once
// The user's picture files on a desktop: where they are, which of them the chooser lists, and
// reading one into a texture within size limits.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct AppInfo;
class Texture;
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

}  // namespace packages
