#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// A model read from a glTF file: parts of triangles, each drawn with the material its renderer
// puts in the part's slot. Vertices have the primitives' layout: position (3), normal (3), texture
// coordinate (2), in the game's axes (+x right, +y up, +z front).
class Mesh : public Asset {
public:
  static constexpr std::string_view kAssetType = "Mesh";
  std::string_view AssetType() const override { return kAssetType; }

  static constexpr int kVertexFloats = 8;

  struct Part {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    int slot = 0;  // index into the renderer's `materials`
    // Off where the file's material says so ("extras": {"castShadows": false}): parts inside the
    // model, or flush on its surface, whose shadow the rest of it already throws.
    bool castsShadow = true;
    // On where the file's material says so ("extras": {"tinted": true}): the parts its renderer's
    // colour paints. The others keep their material's colour.
    bool tinted = false;
  };

  std::vector<Part> parts;
  std::vector<std::string> slots;  // the file's material names, by slot
  Vec3 boundsMin, boundsMax;
  std::string source;  // file it came from
  // A model read without its parts (a run that draws nothing never needs them): its file, read
  // into `parts`, `slots` and the bounds by DecodeMeshParts (MeshFile.h) when something first draws it.
  std::shared_ptr<const std::vector<std::uint8_t>> undecoded;
};

}  // namespace engine
