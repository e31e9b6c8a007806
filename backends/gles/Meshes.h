#pragma once
// The primitive shapes as vertex data: unit shapes centred on the origin, outward faces wound so
// that (b - a) x (c - a) points along the face's normal.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace backends::gles {

struct MeshData {
  std::vector<float> vertices;  // position (3), normal (3), texture coordinate (2)
  std::vector<std::uint16_t> indices;
};

inline constexpr int kVertexFloats = 8;

inline constexpr int kMaxCells = 64;  // along one axis: a box of 64 x 64 x 64 cells still fits 16-bit indices

// `cells` cuts the box, plane and quad into a grid along their local x, y and z (each 1 to
// kMaxCells), every cell showing its part of the whole face's texture; the round shapes ignore it.
MeshData BuildPrimitive(engine::MeshPrimitive primitive, const std::array<int, 3>& cells = {1, 1, 1});

}  // namespace backends::gles
