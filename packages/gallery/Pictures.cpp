/*
 * Finds, lists and loads the user's pictures. PicturesDirectory picks a folder, ListPictures
 * collects matching names from it, and LoadPicture checks, reads and decodes one file, reporting
 * problems as text where empty means success. PictureLoad runs LoadPicture on a worker where
 * threads exist and otherwise inside its constructor; callers poll Ready and then call Take once
 * in both cases.
 */
#include "packages/gallery/Pictures.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/platform/Links.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace packages {

namespace fs = std::filesystem;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string PicturesDirectory(const engine::AppInfo& app) {
  // A setting or variable that is present but empty counts as unset, so the next source is tried.
  if (std::string configured = app.Setting("gallery.picturesDirectory"); !configured.empty()) return configured;
  if (std::string xdg = EnvironmentValue("XDG_PICTURES_DIR"); !xdg.empty()) return xdg;
  if (std::string home = EnvironmentValue("HOME"); !home.empty()) return (fs::path(home) / "Pictures").string();
  return {};
}

namespace {
bool IsPictureName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}
}  // namespace

PictureList ListPictures(const std::string& directory, std::size_t limit) {
  PictureList list;
  if (directory.empty()) {
    list.error = "no pictures directory is set";
    return list;
  }
  std::error_code ec;
  fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    list.error = "cannot read " + directory + ": " + ec.message();
    return list;
  }
  // The limit counts files in the order the system returns them, before the sort, so a larger
  // folder does not necessarily yield its first names alphabetically.
  for (const fs::directory_iterator end; it != end && list.files.size() < limit; it.increment(ec)) {
    if (ec) break;
    // Kept apart from ec, so one entry whose type cannot be read is skipped without ending the
    // listing or being reported as a read error.
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || typeError) continue;
    if (IsPictureName(it->path())) list.files.push_back(it->path().string());
  }
  // Files found before the failure are still returned along with the error.
  if (ec) list.error = "stopped reading " + directory + ": " + ec.message();
  std::sort(list.files.begin(), list.files.end());
  return list;
}

std::string LoadPicture(std::string_view address, int maxSide, engine::Texture& out) {
  constexpr std::string_view kFileScheme = "file://";
  std::string_view path = address;
  if (path.substr(0, kFileScheme.size()) == kFileScheme) path.remove_prefix(kFileScheme.size());
  if (path.empty()) return "no file given";
  const fs::path file{std::string(path)};
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "not a file: " + file.string();
  const auto size = fs::file_size(file, ec);
  if (ec) return "cannot read " + file.string() + ": " + ec.message();
  // Tested before the buffer is allocated, as the buffer takes the file's full size.
  if (size > kMaxPictureFileBytes) return file.string() + " is larger than the gallery accepts";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives a short read, which must not reach the
  // decoder.
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return "cannot read all of " + file.string();
  // Decoding goes to a local texture so that a failure leaves the caller's untouched.
  engine::Texture decoded;
  if (std::string why = engine::DecodeImage(bytes, decoded, maxSide); !why.empty()) return why;
  out.width = decoded.width;
  out.height = decoded.height;
  out.pixels = std::move(decoded.pixels);
  out.source = file.string();
  return {};
}

namespace {
// The browser build has no threads: there std::async never returns, so the picture is decoded at
// once instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif
}  // namespace

PictureLoad::PictureLoad(std::string address, int maxSide) {
  // The lambda owns its copy of the address, because the worker can run on after the constructor
  // returns.
  auto load = [address = std::move(address), maxSide] {
    Result result;
    result.why = LoadPicture(address, maxSide, result.picture);
    return result;
  };
  if (!kWorkerThreads) {
    done_ = std::make_unique<Result>(load());
    return;
  }
  try {
    // The lambda is passed by copy, not moved, so it can still be run below if no thread can be
    // started.
    worker_ = std::async(std::launch::async, load);
  } catch (const std::system_error&) {
    done_ = std::make_unique<Result>(load());
  }
}

bool PictureLoad::Ready() const {
  // A wait of zero seconds only polls. The valid check comes first because waiting on a future
  // without a result is undefined.
  return done_ || (worker_.valid() && worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

std::string PictureLoad::Take(engine::Texture& out) {
  // Called too early, get would block until the worker ends. It also leaves the future invalid, so
  // Ready is false after a Take, as the reset below ensures for a result loaded at once.
  Result result = done_ ? std::move(*done_) : worker_.get();
  done_.reset();
  if (result.why.empty()) {
    out.width = result.picture.width;
    out.height = result.picture.height;
    out.pixels = std::move(result.picture.pixels);
    out.source = std::move(result.picture.source);
  }
  return result.why;
}

}  // namespace packages
