/*
 * Builds each primitive on the CPU as interleaved vertices and 16-bit triangle indices.
 * BuildPrimitive feeds one Builder: flat shapes go through Face as grids, round ones place their
 * vertices ring by ring. Triangles all pass through Builder::Triangle, which reads back the stored
 * positions and normals, so vertices must be added before the triangles that use them.
 */
#include "backends/gles/Meshes.h"

#include <algorithm>
#include <cmath>

namespace backends::gles {

namespace {

using engine::Vec3;

struct Builder {
  MeshData mesh;
  std::uint16_t Vertex(Vec3 p, Vec3 n, float u, float v) {
    // Taken before the insert, so it is the new vertex's own place. Past 65536 vertices the cast
    // would wrap; the most finely cut box has 6 x 65 x 65 = 25350.
    const auto index = static_cast<std::uint16_t>(mesh.vertices.size() / kVertexFloats);
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    return index;
  }
  // Keeps every triangle facing along its vertices' normals, whatever order it was given in.
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    auto pos = [&](std::uint16_t i) {
      const float* f = &mesh.vertices[static_cast<std::size_t>(i) * kVertexFloats];
      return Vec3{f[0], f[1], f[2]};
    };
    auto nrm = [&](std::uint16_t i) {
      const float* f = &mesh.vertices[static_cast<std::size_t>(i) * kVertexFloats + 3];
      return Vec3{f[0], f[1], f[2]};
    };
    const Vec3 face = engine::Cross(pos(b) - pos(a), pos(c) - pos(a));
    // The plane's first triangle runs (-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5): its cross
    // product is (0, -1, 0), against the normal (0, 1, 0), so b and c change places. Callers
    // therefore need not care about order, but the normals must be right.
    if (engine::Dot(face, nrm(a) + nrm(b) + nrm(c)) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // A square face of side 1 at `centre` with normal n, spanned by u and v (texture s along u, t
  // against v), cut into `across` by `up` cells that share the whole face's texture.
  void Face(Vec3 centre, Vec3 n, Vec3 u, Vec3 v, int across = 1, int up = 1) {
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size() / kVertexFloats);
    // Both ends are included because neighbouring cells share corners: 2 cells across need 3
    // columns. Row 0 lies at the -v edge, where t is 1.
    for (int j = 0; j <= up; ++j)
      for (int i = 0; i <= across; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(across);
        const float t = 1.0f - static_cast<float>(j) / static_cast<float>(up);
        Vertex(centre + u * (s - 0.5f) + v * (0.5f - t), n, s, t);
      }
    // A row holds across + 1 vertices, so in a 2 by 1 grid at(1, 1) is first + 4.
    auto at = [&](int i, int j) { return static_cast<std::uint16_t>(first + j * (across + 1) + i); };
    for (int j = 0; j < up; ++j)
      for (int i = 0; i < across; ++i) {
        Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }
};

constexpr Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// The sign of the axis does not matter: -kX takes the x count just as kX does. The lower clamp
// keeps Face from dividing by zero, the upper one keeps the indices within 16 bits.
int CellsAlong(Vec3 axis, const std::array<int, 3>& cells) {
  const int i = axis.x != 0 ? 0 : axis.y != 0 ? 1 : 2;
  return std::clamp(cells[static_cast<std::size_t>(i)], 1, kMaxCells);
}

}  // namespace

MeshData BuildPrimitive(engine::MeshPrimitive primitive, const std::array<int, 3>& cells) {
  Builder b;
  auto face = [&](Vec3 centre, Vec3 n, Vec3 u, Vec3 v) {
    // Two box faces meeting at an edge take the same count along it, so their vertices coincide
    // there and no cracks open.
    b.Face(centre, n, u, v, CellsAlong(u, cells), CellsAlong(v, cells));
  };
  switch (primitive) {
    case engine::MeshPrimitive::Box:
      face(kZ * 0.5f, kZ, -kX, kY);
      face(-kZ * 0.5f, -kZ, kX, kY);
      face(kX * 0.5f, kX, kZ, kY);
      face(-kX * 0.5f, -kX, -kZ, kY);
      face(kY * 0.5f, kY, kX, kZ);
      face(-kY * 0.5f, -kY, kX, -kZ);
      break;
    case engine::MeshPrimitive::Plane: face({}, kY, kX, kZ); break;
    case engine::MeshPrimitive::Quad: face({}, -kZ, kX, kY); break;
    case engine::MeshPrimitive::Cylinder: {
      constexpr int kSides = 12;
      for (int cap = 0; cap < 2; ++cap) {
        const Vec3 n = cap ? kY : -kY;
        const auto centre = b.Vertex(n * 0.5f, n, 0.5f, 0.5f);
        std::uint16_t previous = 0;
        // The rim's last vertex repeats the first one's place, closing the fan without wrapping
        // the index.
        for (int i = 0; i <= kSides; ++i) {
          const float a = 2 * engine::kPi * static_cast<float>(i) / kSides;
          const Vec3 p{0.5f * std::cos(a), n.y * 0.5f, 0.5f * std::sin(a)};
          const auto v = b.Vertex(p, n, 0.5f + p.x, 0.5f + p.z);
          if (i > 0) b.Triangle(centre, previous, v);
          previous = v;
        }
      }
      for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * engine::kPi * static_cast<float>(i) / kSides;
        const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / kSides;
        // Each side has its own four vertices, but the normals point straight out from the axis at
        // each corner, so neighbours agree and the shading looks round.
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        const float s0 = static_cast<float>(i) / kSides, s1 = static_cast<float>(i + 1) / kSides;
        const auto p = b.Vertex(n0 * 0.5f - kY * 0.5f, n0, s0, 1);
        const auto q = b.Vertex(n1 * 0.5f - kY * 0.5f, n1, s1, 1);
        const auto r = b.Vertex(n1 * 0.5f + kY * 0.5f, n1, s1, 0);
        const auto s = b.Vertex(n0 * 0.5f + kY * 0.5f, n0, s0, 0);
        b.Triangle(p, q, r);
        b.Triangle(p, r, s);
      }
      break;
    }
    case engine::MeshPrimitive::Sphere: {
      constexpr int kRings = 8, kSegments = 12;
      for (int r = 0; r <= kRings; ++r) {
        const float t = engine::kPi * static_cast<float>(r) / kRings;
        // The last column lies on the first but has s = 1 instead of 0; sharing them would squeeze
        // the whole texture backwards into the last segment.
        for (int s = 0; s <= kSegments; ++s) {
          const float a = 2 * engine::kPi * static_cast<float>(s) / kSegments;
          const Vec3 n{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
          b.Vertex(n * 0.5f, n, static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings);
        }
      }
      for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
          const auto i0 = static_cast<std::uint16_t>(r * (kSegments + 1) + s);
          const auto i1 = static_cast<std::uint16_t>(i0 + kSegments + 1);
          // At the poles a ring shrinks to a point, so one triangle of each cell there would have
          // no area and is skipped.
          if (r > 0) b.Triangle(i0, i1, static_cast<std::uint16_t>(i0 + 1));
          if (r < kRings - 1) b.Triangle(static_cast<std::uint16_t>(i0 + 1), i1, static_cast<std::uint16_t>(i1 + 1));
        }
      break;
    }
  }
  // A member is not moved out implicitly on return; without the move both vectors would be copied.
  return std::move(b.mesh);
}

}  // namespace backends::gles
