// The primitives cut into cells (as large boxes, planes and quads are drawn) show the same
// surface, texture and facing as the whole shapes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "backends/gles/Meshes.h"

namespace backends::gles {
namespace {

using engine::Vec3;

struct Corner {
  Vec3 p, n;
  float s, t;
};

// Vertices lie in one flat array, kVertexFloats apart: three floats of position, three of normal,
// then s and t.
Corner CornerOf(const MeshData& m, std::uint16_t i) {
  const float* f = &m.vertices[static_cast<std::size_t>(i) * kVertexFloats];
  return {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, f[6], f[7]};
}

// Each face of a whole shape, found by its normal: its corners' texture coordinates give the
// affine map from a point of the face to its coordinates.
struct FaceMap {
  // A point of the face is origin + du * s + dv * t.
  Vec3 origin, du, dv;  // the points at (0, 0), and the steps to s = 1 and t = 1
};

// This needs a whole shape with axis-aligned normals and corners whose s and t are 0 or 1.
// Rounding the normals makes them exact map keys, free of float noise.
std::map<std::tuple<int, int, int>, FaceMap> FacesOf(const MeshData& whole) {
  auto key = [](Vec3 n) { return std::tuple{int(std::lround(n.x)), int(std::lround(n.y)), int(std::lround(n.z))}; };
  std::map<std::tuple<int, int, int>, std::array<Corner, 4>> corners;
  for (std::size_t i = 0; i < whole.vertices.size() / kVertexFloats; ++i) {
    const Corner c = CornerOf(whole, static_cast<std::uint16_t>(i));
    // The slot is s + 2t: (0, 0) goes to 0, (1, 0) to 1, (0, 1) to 2 and (1, 1) to 3. The first
    // three are enough to fix the affine map.
    corners[key(c.n)][static_cast<std::size_t>(std::lround(c.s) + 2 * std::lround(c.t))] = c;
  }
  std::map<std::tuple<int, int, int>, FaceMap> faces;
  for (const auto& [k, c] : corners) faces[k] = {c[0].p, c[1].p - c[0].p, c[2].p - c[0].p};
  return faces;
}

TEST(GlesMeshes, CutShapesCoverTheWholeShapesFaceWithTheSameTextureAndFacing) {
  using P = engine::MeshPrimitive;
  const struct {
    P primitive;
    std::array<int, 3> cells;
    float area;
    // A box has two faces for each pair of axes, so {4, 1, 2} gives 2 * (4 + 2 + 8) = 28 cells.
    int cellFaces;  // the cells of all its faces
  } cases[] = {
      {P::Box, {1, 1, 1}, 6, 6},
      {P::Box, {4, 1, 2}, 6, 2 * (4 * 1 + 2 * 1 + 4 * 2)},
      {P::Box, {32, 1, 32}, 6, 2 * (32 + 32 + 32 * 32)},
      {P::Plane, {8, 1, 3}, 1, 8 * 3},
      {P::Quad, {2, 5, 1}, 1, 2 * 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "primitive " << int(c.primitive) << " cells " << c.cells[0] << "x" << c.cells[1]
                                    << "x" << c.cells[2]);
    const auto faces = FacesOf(BuildPrimitive(c.primitive));
    const MeshData cut = BuildPrimitive(c.primitive, c.cells);
    // A cell is two triangles, six indices: 28 cells need 168.
    ASSERT_EQ(cut.indices.size(), static_cast<std::size_t>(c.cellFaces) * 6);
    float area = 0;
    for (std::size_t i = 0; i + 2 < cut.indices.size(); i += 3) {
      const Corner a = CornerOf(cut, cut.indices[i]), b = CornerOf(cut, cut.indices[i + 1]),
                   d = CornerOf(cut, cut.indices[i + 2]);
      // The cross product is twice the triangle's area long, and the order of the corners decides
      // its direction, so it serves both the area sum and the facing check.
      const Vec3 cross = engine::Cross(b.p - a.p, d.p - a.p);
      area += 0.5f * engine::Length(cross);
      EXPECT_GT(engine::Dot(cross, a.n), 0) << "a triangle faces inwards";
      for (const Corner& corner : {a, b, d}) {
        const auto face =
            faces.find({int(std::lround(corner.n.x)), int(std::lround(corner.n.y)), int(std::lround(corner.n.z))});
        ASSERT_NE(face, faces.end());
        const FaceMap& f = face->second;
        // The whole face tells where a point with these texture coordinates belongs; a misplaced
        // vertex or a shifted coordinate both show up as a distance.
        const Vec3 want = f.origin + f.du * corner.s + f.dv * corner.t;
        EXPECT_NEAR(engine::Distance(corner.p, want), 0, 1e-5f) << "texture coordinates off the whole face's";
      }
    }
    // The sum alone would miss a hole made up for by an equal overlap, which is why single points
    // are counted below.
    EXPECT_NEAR(area, c.area, 1e-3f);
    // Every point of every face lies in exactly one triangle: no holes, no overlaps.
    for (const auto& [normal, f] : faces)
      for (float ps : {0.0137f, 0.3101f, 0.5772f, 0.9311f})
        for (float pt : {0.0213f, 0.2604f, 0.4893f, 0.7141f, 0.9789f}) {
          int covering = 0;
          for (std::size_t i = 0; i + 2 < cut.indices.size(); i += 3) {
            const Corner a = CornerOf(cut, cut.indices[i]), b = CornerOf(cut, cut.indices[i + 1]),
                         d = CornerOf(cut, cut.indices[i + 2]);
            // The faces of a box share the same 0 to 1 texture square, so without this filter
            // triangles of the other faces would be counted too.
            if (std::tuple{int(std::lround(a.n.x)), int(std::lround(a.n.y)), int(std::lround(a.n.z))} != normal)
              continue;
            auto side = [&](const Corner& p, const Corner& q) {
              return (q.s - p.s) * (pt - p.t) - (q.t - p.t) * (ps - p.s);
            };
            const float e0 = side(a, b), e1 = side(b, d), e2 = side(d, a);
            // The point is inside when it lies on the same side of all three edges. Either sign
            // will do, as the winding in texture space does not matter here. A point right on an
            // edge counts for no triangle, so the sample points have to miss the cuts.
            if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0)) ++covering;
          }
          EXPECT_EQ(covering, 1) << "at (" << ps << ", " << pt << ") of a face";
        }
  }
}

TEST(GlesMeshes, TheFinestCutBoxStillFitsSixteenBitIndices) {
  const MeshData m = BuildPrimitive(engine::MeshPrimitive::Box, {kMaxCells * 4, kMaxCells, kMaxCells});
  const std::size_t vertices = m.vertices.size() / kVertexFloats;
  // Faces share no vertices, because their normals differ: each of the six has its own grid of
  // (kMaxCells + 1) squared points.
  EXPECT_EQ(vertices, 6u * (kMaxCells + 1) * (kMaxCells + 1)) << "cells past the limit are held to it";
  EXPECT_LE(vertices, 65536u);
  for (std::uint16_t i : m.indices) ASSERT_LT(i, vertices);
}

}  // namespace
}  // namespace backends::gles
