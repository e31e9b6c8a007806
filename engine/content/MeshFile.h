#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// What a mesh file may hold at most: a model several times the size of the game's buses, so a
// hostile or broken file cannot make the game allocate without end.
inline constexpr std::size_t kMaxMeshFileBytes = 8u << 20;
inline constexpr std::size_t kMaxMeshParts = 256;
inline constexpr std::size_t kMaxMeshVertices = 1u << 18;  // in all parts
inline constexpr std::size_t kMaxMeshIndices = 1u << 20;   // in all parts

// Reads a binary glTF 2.0 file (.glb) of one mesh: positions, normals and texture coordinates of
// float triangles, indexed or not, one part per primitive, the primitive's material as its slot.
// Node transforms, images, skins and external buffers are not read. Returns empty on success;
// otherwise what is wrong, and `out` is unchanged.
std::string LoadMesh(const std::vector<std::uint8_t>& bytes, Mesh& out);

// What a run that draws nothing reads: the file's size and its binary glTF header, checked, and
// the file kept in `out.undecoded` (no parts). Returns empty on success.
std::string ReadMeshHeader(std::vector<std::uint8_t> bytes, Mesh& out);
// Reads the parts of a mesh kept by ReadMeshHeader (nothing to do for any other); on failure
// the mesh stays without parts and the reason is returned.
std::string DecodeMeshParts(Mesh& mesh);

}  // namespace engine
