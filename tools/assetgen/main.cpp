// assetgen OUTDIR          writes OUTDIR/generated/** and OUTDIR/assets/generated.assets.json
// assetgen --check OUTDIR  makes them in memory and lists every file that is missing or differs
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"

namespace fs = std::filesystem;

namespace {

// Returns false when the file cannot be opened, which main reports as missing in check mode. On
// success the old contents of out are replaced.
bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // An error here is not reported by itself: without the directory the open below fails, and the
  // stream's state carries that to the return value.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Files under OUTDIR/generated that the tool did not make (left from an older run).
std::vector<std::string> Strays(const fs::path& outDir, const std::map<std::string, std::vector<std::uint8_t>>& files) {
  std::vector<std::string> strays;
  std::error_code ec;
  const fs::path root = outDir / "generated";
  if (!fs::is_directory(root, ec)) return strays;
  // The error_code overloads keep directory errors from throwing. The walk stops at the first
  // error and returns what it has found so far.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Forward slashes and a path relative to outDir match the map's keys, such as
    // generated/meshes/BusCity.glb.
    const std::string rel = fs::relative(it->path(), outDir, ec).generic_string();
    if (!files.contains(rel)) strays.push_back(rel);
  }
  return strays;
}

int Usage() {
  std::fprintf(stderr, "usage: assetgen OUTDIR | assetgen --check OUTDIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args[0] == "--check";
  // The size test comes first, so args[0] is read only when it exists. A lone --check or an
  // unknown option ends in the usage text.
  if (args.size() != (check ? 2u : 1u) || (!check && args[0].starts_with("-"))) return Usage();
  const fs::path outDir = args.back();

  std::map<std::string, std::vector<std::uint8_t>> files;
  // Everything is made in memory before the first write, so an exception here leaves the output
  // directory untouched.
  try {
    assetgen::Catalogue catalogue;
    assetgen::AddPictures(catalogue);
    assetgen::AddSounds(catalogue);
    assetgen::AddModels(catalogue);
    assetgen::AddProps(catalogue);
    files = catalogue.Files();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }

  int faults = 0;
  std::uintmax_t total = 0;
  for (const auto& [rel, bytes] : files) {
    total += bytes.size();
    std::vector<std::uint8_t> old;
    const bool have = ReadFile(outDir / rel, old);
    // Files that already match are not rewritten, so their modification times stay as they were.
    if (have && old == bytes) continue;
    if (check) {
      std::printf("%s: %s\n", have ? "differs" : "missing", (outDir / rel).generic_string().c_str());
      ++faults;
    } else if (!WriteFile(outDir / rel, bytes)) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", (outDir / rel).generic_string().c_str());
      ++faults;
    }
  }
  // Strays returns a finished list, so deleting does not disturb the directory walk. A stray
  // counts as a fault only in check mode.
  for (const std::string& rel : Strays(outDir, files)) {
    if (check) {
      std::printf("not made by the tool: %s\n", (outDir / rel).generic_string().c_str());
      ++faults;
    } else {
      std::error_code ec;
      fs::remove(outDir / rel, ec);
    }
  }
  if (check) {
    if (faults)
      std::printf("assetgen: %d file(s) out of date; run assetgen %s\n", faults, outDir.generic_string().c_str());
    else
      std::printf("assetgen: all %zu files are current\n", files.size());
  } else {
    // Both numbers cover every file made, including those skipped as unchanged.
    std::printf("assetgen: %zu files, %ju bytes, in %s\n", files.size(), total, outDir.generic_string().c_str());
  }
  // 1 means a fault here or an exception above; wrong arguments give 2.
  return faults ? 1 : 0;
}
