#pragma once
// The primitive shapes as vertex data: unit shapes centred on the origin, outward faces wound so
// that (b - a) x (c - a) points along the face's normal.
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace backends::gles {

struct MeshData {
  std::vector<float> vertices;  // position (3), normal (3), texture coordinate (2)
  std::vector<std::uint16_t> indices;
};

inline constexpr int kVertexFloats = 8;

MeshData BuildPrimitive(engine::MeshPrimitive primitive);

}  // namespace backends::gles
