#include "tools/assetgen/Catalogue.h"

#include <stdexcept>

#include "tools/assetgen/Writers.h"

namespace assetgen {

namespace {
constexpr const char* kAssetFile = "assets/generated.assets.json";

// Each sound's Ogg stream gets a serial number of its own, from its name (FNV-1a).
std::uint32_t Serial(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

std::string Section(const char* key, const std::vector<std::string>& lines, bool last) {
  std::string out = std::string("  \"") + key + "\": {\n";
  for (std::size_t i = 0; i < lines.size(); ++i) out += "    " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  out += last ? "  }\n" : "  },\n";
  return out;
}
}  // namespace

void Catalogue::AddTexture(const std::string& name, const Canvas& picture, bool opaque) {
  const std::string file = "generated/textures/" + name + ".png";
  if (!files_.emplace(file, EncodePng(picture, opaque ? 3 : 4)).second) throw std::logic_error("twice: " + name);
  textures_.push_back({name, file});
}

void Catalogue::AddSprite(const std::string& name, const Canvas& picture, bool opaque) {
  const std::string file = "generated/sprites/" + name + ".png";
  if (!files_.emplace(file, EncodePng(picture, opaque ? 3 : 4)).second) throw std::logic_error("twice: " + name);
  sprites_.push_back({name, file});
}

void Catalogue::AddSound(const std::string& name, const Sound& sound) {
  const std::string file = "generated/sounds/" + name + ".ogg";
  if (!files_.emplace(file, EncodeVorbis(sound.samples, sound.sampleRate, sound.quality, Serial(name))).second)
    throw std::logic_error("twice: " + name);
  sounds_.push_back({name, file});
}

void Catalogue::AddMesh(const std::string& name, const Model& model) {
  const std::string file = "generated/meshes/" + name + ".glb";
  if (!files_.emplace(file, EncodeGlb(model)).second) throw std::logic_error("twice: " + name);
  meshes_.push_back({name, file});
}

std::map<std::string, std::vector<std::uint8_t>> Catalogue::Files() const {
  auto lines = [](const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back("\"" + e.name + "\": { \"file\": \"../" + e.file + "\" }");
    return out;
  };
  std::string json =
      "// Made by tools/assetgen from code; do not edit by hand: run the tool again.\n"
      "{\n";
  json += Section("textures", lines(textures_), false);
  json += Section("sprites", lines(sprites_), false);
  json += Section("sounds", lines(sounds_), false);
  json += Section("meshes", lines(meshes_), true);
  json += "}\n";
  auto files = files_;
  files[kAssetFile] = std::vector<std::uint8_t>(json.begin(), json.end());
  return files;
}

}  // namespace assetgen
