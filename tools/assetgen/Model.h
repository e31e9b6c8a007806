#pragma once
// Models made from code and their glTF writer. Shapes are given in the game's axes (+x right, +y
// up, +z front); the writer turns them into glTF's (+x left) and its winding.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

using V3 = std::array<float, 3>;

class Model {
public:
  // Material slots by name, in the order a renderer's `materials` fills them.
  explicit Model(std::vector<std::string> slots);

  // The slot's parts throw no shadow of their own (inside the model, or flush on its surface):
  // the file's material says so, and the renderer leaves them out of the shadow pass.
  void CastsNoShadow(int slot) { shadowless_.push_back(slot); }
  bool CastsShadow(int slot) const;
  // The slot's parts take the renderer's colour (a car's paint, a person's clothes); the others
  // keep their material's own (the windows, the hair, the hands).
  void TakesTint(int slot) { tinted_.push_back(slot); }
  bool Tinted(int slot) const;

  // A box from `lo` to `hi` whose edges and corners are rounded by `radius`, each face's texture
  // coordinates running 0..1 across it.
  void RoundedBox(int slot, V3 lo, V3 hi, float radius);
  // The same with one step through each rounding: a bevel shaded round, a third of the triangles,
  // for the small parts drawn by the dozen (people, car bodies).
  void BeveledBox(int slot, V3 lo, V3 hi, float radius);
  // A flat rectangle facing along `normal` (one of the six axis directions), centred on `centre`.
  void Panel(int slot, V3 centre, V3 normal, float width, float height);
  // A plain box of six flat faces: for the small parts (seats, louvres), which need no rounding.
  void Box(int slot, V3 lo, V3 hi);
  // A wheel arch on a side facing along `normal` (+x or -x): a half disc of `radius` over `centre`
  // and the rectangle below it down to `bottom`.
  void Arch(int slot, V3 centre, V3 normal, float radius, float bottom);
  // A round lump of 32 faces (an octahedron split once), for foliage: cheap to draw by the dozen.
  void Blob(int slot, V3 centre, V3 radii);
  // An upright cone cut flat (a cylinder where both radii match) of `segments` sides, its base
  // centred on `base`, closed at the top.
  void Frustum(int slot, V3 base, float height, float bottomRadius, float topRadius, int segments);

  struct Part {
    std::vector<float> vertices;  // position, normal, texture coordinate
    std::vector<std::uint16_t> indices;
  };
  const std::vector<std::string>& Slots() const { return slots_; }
  const std::vector<Part>& Parts() const { return parts_; }

private:
  // A box rounded in `steps` (1 or 2) through each edge and corner.
  void Rounded(int slot, V3 lo, V3 hi, float radius, int steps);
  // Adds a vertex to the slot's part, returning its index.
  std::uint16_t Vertex(int slot, V3 p, V3 n, float u, float v);
  // A triangle turned so that its front faces along its corners' normals.
  void Triangle(int slot, std::uint16_t a, std::uint16_t b, std::uint16_t c);

  std::vector<std::string> slots_;
  std::vector<Part> parts_;
  std::vector<int> shadowless_;
  std::vector<int> tinted_;
};

// The model as a binary glTF 2.0 file: one mesh, one primitive per used slot, one buffer.
std::vector<std::uint8_t> EncodeGlb(const Model& model);

}  // namespace assetgen
