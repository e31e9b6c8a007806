#pragma once
// Everything the tool makes, in memory: the files under generated/ and the asset entries that
// name them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Model.h"

namespace assetgen {

struct Sound {
  std::vector<float> samples;  // mono, -1..1
  int sampleRate = 22050;
  float quality = 0.2f;  // libvorbis's scale: -0.1 smallest .. 1 best
};

class Catalogue {
public:
  // A texture asset (an opaque picture is stored without alpha).
  void AddTexture(const std::string& name, const Canvas& picture, bool opaque);
  // A sprite asset, which also defines a texture of the same name.
  void AddSprite(const std::string& name, const Canvas& picture, bool opaque = false);
  void AddSound(const std::string& name, const Sound& sound);
  // A mesh asset: the model as a binary glTF file.
  void AddMesh(const std::string& name, const Model& model);

  // Files by path relative to the output directory, the asset file included.
  std::map<std::string, std::vector<std::uint8_t>> Files() const;

private:
  struct Entry {
    std::string name;
    std::string file;  // relative to the output directory
  };
  std::vector<Entry> textures_, sprites_, sounds_, meshes_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

// The pictures and the sounds, each added under its asset name.
void AddPictures(Catalogue& catalogue);
void AddSounds(Catalogue& catalogue);
void AddModels(Catalogue& catalogue);
void AddProps(Catalogue& catalogue);

}  // namespace assetgen
