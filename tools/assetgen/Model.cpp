/*
 * Builds triangle meshes from simple solids and packs them into a binary glTF file. Each solid is
 * added to a numbered slot, which has its own vertex and index lists and becomes one material. The
 * builders all go through Vertex, which appends and returns an index, and Triangle, which picks
 * the winding from the stored normals, so vertices must exist before the triangles that use them.
 * EncodeGlb reads the finished model, switches it to glTF's axes and writes the JSON and binary
 * chunks.
 */
#include "tools/assetgen/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace assetgen {

namespace {

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Normalized(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  // A zero vector has no direction, so it becomes straight up instead of NaN.
  return l > 0 ? V3{a[0] / l, a[1] / l, a[2] / l} : V3{0, 1, 0};
}

// Numbers as the JSON shows them: fixed, so the file's bytes never depend on the C library.
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5f", static_cast<double>(f));
  return buf;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Low byte first whatever the machine's own order: 12 is written as 12, 0, 0, 0.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// The part count is read from slots_ because the parameter has been moved from. Members are
// initialised in declaration order, so slots_ must be declared before parts_.
Model::Model(std::vector<std::string> slots) : slots_(std::move(slots)), parts_(slots_.size()) {}

bool Model::CastsShadow(int slot) const {
  return std::find(shadowless_.begin(), shadowless_.end(), slot) == shadowless_.end();
}

bool Model::Tinted(int slot) const { return std::find(tinted_.begin(), tinted_.end(), slot) != tinted_.end(); }

std::uint16_t Model::Vertex(int slot, V3 p, V3 n, float u, float v) {
  Part& part = parts_.at(static_cast<std::size_t>(slot));
  // Eight floats make a vertex: position, normal, then u and v. The count before the insert is the
  // new vertex's index.
  const std::size_t index = part.vertices.size() / 8;
  // Indices are 16 bits wide, so 65535 is the last usable one. Checking before the insert leaves
  // the part unchanged when this throws.
  if (index > 65535) throw std::length_error("a model part has more than 65536 vertices");
  part.vertices.insert(part.vertices.end(), {p[0], p[1], p[2], n[0], n[1], n[2], u, v});
  return static_cast<std::uint16_t>(index);
}

// Callers may give the corners in either order, as long as their normals point outwards.
void Model::Triangle(int slot, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  Part& part = parts_.at(static_cast<std::size_t>(slot));
  // k picks the field: 0 reads the position and 3 the normal.
  auto at = [&](std::uint16_t i, int k) {
    const float* f = &part.vertices[static_cast<std::size_t>(i) * 8 + static_cast<std::size_t>(k)];
    return V3{f[0], f[1], f[2]};
  };
  const V3 face = Cross(Sub(at(b, 0), at(a, 0)), Sub(at(c, 0), at(a, 0)));
  // The cross product's length is twice the area, so this drops triangles smaller than about
  // 0.0000005 square units.
  if (Dot(face, face) < 1e-12f) return;  // a corner of the rounding squeezed to nothing
  const V3 n = at(a, 3), nb = at(b, 3), nc = at(c, 3);
  const V3 normal{n[0] + nb[0] + nc[0], n[1] + nb[1] + nc[1], n[2] + nb[2] + nc[2]};
  // Only the sign matters, so the summed normals aren't scaled. Swapping two corners turns the
  // face to the side its normals point to.
  if (Dot(face, normal) >= 0)
    part.indices.insert(part.indices.end(), {a, b, c});
  else
    part.indices.insert(part.indices.end(), {a, c, b});
}

void Model::RoundedBox(int slot, V3 lo, V3 hi, float radius) { Rounded(slot, lo, hi, radius, 2); }
void Model::BeveledBox(int slot, V3 lo, V3 hi, float radius) { Rounded(slot, lo, hi, radius, 1); }

// Lays a grid over each of the six faces and pulls its points onto the rounded surface. A point is
// split into the nearest spot on an inner box, smaller by r on every side, and the direction from
// there, which serves as the normal. Neighbouring faces compute equal positions and normals along
// their common edge, so the shading runs on smoothly although each keeps its own vertices and
// texture coordinates.
void Model::Rounded(int slot, V3 lo, V3 hi, float radius, int steps) {
  const V3 centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const V3 half{(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
  // Capped at the smallest half size so the inner box can't turn inside out, which would break the
  // clamp below. The radius must be above zero, as the normals come from the offset it leaves.
  const float r = std::min({radius, half[0], half[1], half[2]});
  // Along each axis: the face's edge, two steps through the rounding, the flat middle.
  auto samples = [&](int axis) {
    const float h = half[static_cast<std::size_t>(axis)];
    // Four samples give a grid of 3 by 3 cells a face, with a single sloping strip around the flat
    // middle.
    if (steps < 2) return std::vector<float>{-h, -h + r, h - r, h};
    // A grid point lies r above the inner box, so a sideways offset of r * tan(22.5) leans its
    // normal by that angle. The outermost sample is offset by r and leans 45 degrees, where the
    // next face takes over.
    const float t = r * std::tan(3.14159265f / 8);  // the rounding's middle, at 22.5 degrees
    return std::vector<float>{-h, -h + r - t, -h + r, h - r, h - r + t, h};
  };
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const std::vector<float> us = samples(ua), vs = samples(va);
      std::vector<std::uint16_t> grid;
      for (float sv : vs)
        for (float su : us) {
          V3 p{};  // on the box, around its centre
          p[static_cast<std::size_t>(axis)] = side * half[static_cast<std::size_t>(axis)];
          p[static_cast<std::size_t>(ua)] = su;
          p[static_cast<std::size_t>(va)] = sv;
          V3 inner{}, d{};
          for (std::size_t k = 0; k < 3; ++k) {
            // With half sizes 5 and r 1, the point (5, 5, 0) has inner (4, 4, 0) and d (1, 1, 0),
            // so it is pulled in to about (4.71, 4.71, 0).
            inner[k] = std::clamp(p[k], -(half[k] - r), half[k] - r);
            d[k] = p[k] - inner[k];
          }
          const V3 n = Normalized(d);
          const V3 q{centre[0] + inner[0] + n[0] * r, centre[1] + inner[1] + n[1] * r, centre[2] + inner[2] + n[2] * r};
          // Measured on the flat face before the rounding, so a texture spans each face from 0 to
          // 1.
          const float u = (su + half[static_cast<std::size_t>(ua)]) / (2 * half[static_cast<std::size_t>(ua)]);
          const float v = (sv + half[static_cast<std::size_t>(va)]) / (2 * half[static_cast<std::size_t>(va)]);
          grid.push_back(Vertex(slot, q, n, u, 1 - v));
        }
      const std::size_t w = us.size();
      for (std::size_t j = 0; j + 1 < vs.size(); ++j)
        for (std::size_t i = 0; i + 1 < w; ++i) {
          // The grid is stored row by row, w entries each, so adding w moves one step along the
          // second axis.
          const std::uint16_t a = grid[j * w + i], b = grid[j * w + i + 1], c = grid[(j + 1) * w + i + 1],
                              e = grid[(j + 1) * w + i];
          Triangle(slot, a, b, c);
          Triangle(slot, a, c, e);
        }
    }
}

void Model::Panel(int slot, V3 centre, V3 normal, float width, float height) {
  // The panel's width runs along x, or along z for one facing sideways; its height along y, or
  // along z for one facing up or down.
  V3 across{1, 0, 0}, up{0, 1, 0};
  // These thresholds expect a normal along one of the axes; across and up then both lie in the
  // panel's plane.
  if (std::abs(normal[0]) > 0.5f) across = {0, 0, 1};
  if (std::abs(normal[1]) > 0.5f) up = {0, 0, 1};
  std::uint16_t c[4];
  for (int k = 0; k < 4; ++k) {
    // k walks round the rectangle: low left, low right, high right, high left. The two triangles
    // share the diagonal from 0 to 2.
    const float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
    const V3 p{centre[0] + across[0] * su * width + up[0] * sv * height,
               centre[1] + across[1] * su * width + up[1] * sv * height,
               centre[2] + across[2] * su * width + up[2] * sv * height};
    c[k] = Vertex(slot, p, normal, su + 0.5f, 0.5f - sv);
  }
  Triangle(slot, c[0], c[1], c[2]);
  Triangle(slot, c[0], c[2], c[3]);
}

// Each side is a separate panel with its own four vertices, so normals aren't shared and the edges
// stay hard: 24 vertices and 12 triangles.
void Model::Box(int slot, V3 lo, V3 hi) {
  const V3 c{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const float w = hi[0] - lo[0], h = hi[1] - lo[1], d = hi[2] - lo[2];
  // Width and height follow Panel's axes: sideways panels run along z and take the depth first,
  // while the top and bottom take width and depth.
  Panel(slot, {hi[0], c[1], c[2]}, {1, 0, 0}, d, h);
  Panel(slot, {lo[0], c[1], c[2]}, {-1, 0, 0}, d, h);
  Panel(slot, {c[0], hi[1], c[2]}, {0, 1, 0}, w, d);
  Panel(slot, {c[0], lo[1], c[2]}, {0, -1, 0}, w, d);
  Panel(slot, {c[0], c[1], hi[2]}, {0, 0, 1}, w, h);
  Panel(slot, {c[0], c[1], lo[2]}, {0, 0, -1}, w, h);
}

// A half disc standing on a rectangle, flat in the plane of constant x, so the normal should point
// along x. The disc is a fan of ten triangles around the centre.
void Model::Arch(int slot, V3 centre, V3 normal, float radius, float bottom) {
  constexpr int kSteps = 10;
  const std::uint16_t middle = Vertex(slot, centre, normal, 0.5f, 0.5f);
  std::uint16_t previous = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / kSteps;
    // The angle starts at the high z end, is at the top after five steps of 18 degrees and ends at
    // the low z end.
    const float z = centre[2] + radius * std::cos(a), y = centre[1] + radius * std::sin(a);
    const std::uint16_t v =
        Vertex(slot, {centre[0], y, z}, normal, 0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a));
    if (i > 0) Triangle(slot, middle, previous, v);
    previous = v;
  }
  // A bottom at or above the centre leaves just the half disc.
  if (bottom >= centre[1]) return;
  // The rectangle takes the texture's lower half, v from 0.5 to 1, and continues the disc, whose
  // straight edge also lies at v 0.5.
  const std::uint16_t a = Vertex(slot, {centre[0], centre[1], centre[2] - radius}, normal, 0, 0.5f),
                      b = Vertex(slot, {centre[0], centre[1], centre[2] + radius}, normal, 1, 0.5f),
                      c = Vertex(slot, {centre[0], bottom, centre[2] + radius}, normal, 1, 1),
                      d = Vertex(slot, {centre[0], bottom, centre[2] - radius}, normal, 0, 1);
  Triangle(slot, a, b, c);
  Triangle(slot, a, c, d);
}

// An ellipsoid made from an octahedron with each face cut into four, so 32 triangles. Every
// triangle puts its own vertices, but their normals depend only on direction, so the shading is
// still smooth.
void Model::Blob(int slot, V3 centre, V3 radii) {
  const V3 corners[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
  auto mid = [](V3 a, V3 b) { return Normalized({a[0] + b[0], a[1] + b[1], a[2] + b[2]}); };
  auto put = [&](V3 d) {
    const V3 p{centre[0] + d[0] * radii[0], centre[1] + d[1] * radii[1], centre[2] + d[2] * radii[2]};
    // Dividing by the radii gives the true normal of a stretched sphere. With radii (2, 1, 1), the
    // direction (0.71, 0.71, 0) gives a normal of about (0.45, 0.89, 0), steeper than the
    // direction itself. No radius may be zero.
    const V3 n = Normalized({d[0] / radii[0], d[1] / radii[1], d[2] / radii[2]});
    return Vertex(slot, p, n, 0.5f + 0.5f * d[0], 0.5f - 0.5f * d[1]);
  };
  for (const auto& f : faces) {
    const V3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    // Midpoints are pushed out to the unit sphere before put applies the radii; otherwise the new
    // triangles would lie flat in the old face.
    const V3 ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
    for (const auto& t : {std::array<V3, 3>{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}})
      Triangle(slot, put(t[0]), put(t[1]), put(t[2]));
  }
}

void Model::Frustum(int slot, V3 base, float height, float bottomRadius, float topRadius, int segments) {
  const float top = base[1] + height;
  const std::uint16_t cap = Vertex(slot, {base[0], top, base[2]}, {0, 1, 0}, 0.5f, 0.5f);
  // The side's lean sets the upward part of its normals: radii 2 and 1 over height 2 give 0.5, and
  // equal radii give level normals. The height must not be zero.
  const float slope = (bottomRadius - topRadius) / height;
  std::uint16_t pb = 0, pt = 0, pc = 0;
  // One step more than there are segments, so the last column repeats the first position with u at
  // 1 and the texture doesn't run backwards across the seam.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(a), sn = std::sin(a);
    const V3 n = Normalized({c, slope, sn});
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const std::uint16_t vb = Vertex(slot, {base[0] + bottomRadius * c, base[1], base[2] + bottomRadius * sn}, n, u, 1);
    const std::uint16_t vt = Vertex(slot, {base[0] + topRadius * c, top, base[2] + topRadius * sn}, n, u, 0);
    // The cap's rim needs vertices of its own, because its normals point straight up while the
    // side's point outwards. The underside is left open.
    const std::uint16_t vc = Vertex(slot, {base[0] + topRadius * c, top, base[2] + topRadius * sn}, {0, 1, 0},
                                    0.5f + 0.5f * c, 0.5f + 0.5f * sn);
    if (i > 0) {
      Triangle(slot, pb, vb, vt);
      // With a top radius of zero this triangle and the cap's have no area, and Triangle drops
      // them.
      Triangle(slot, pb, vt, pt);
      Triangle(slot, cap, pc, vc);
    }
    pb = vb;
    pt = vt;
    pc = vc;
  }
}

std::vector<std::uint8_t> EncodeGlb(const Model& model) {
  std::vector<std::uint8_t> bin;
  // Appends raw bytes and pads to a multiple of four, so the next block starts aligned: three
  // indices take 6 bytes and two zeros follow. The bytes go in as they lie in memory, which suits
  // glTF on a little-endian machine.
  auto put = [&](const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bin.insert(bin.end(), p, p + size);
    while (bin.size() % 4) bin.push_back(0);
  };
  std::string views, accessors, primitives, materials;
  int accessor = 0, view = 0;
  // Adds one view and returns its position in the list, which is the number an accessor refers to
  // it by.
  auto addView = [&](std::size_t offset, std::size_t length, int target) {
    if (!views.empty()) views += ",";
    views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(length) +
             ",\"target\":" + std::to_string(target) + "}";
    return view++;
  };
  auto addAccessor = [&](int of, int componentType, std::size_t count, const char* type, const std::string& extra) {
    if (!accessors.empty()) accessors += ",";
    accessors += "{\"bufferView\":" + std::to_string(of) + ",\"componentType\":" + std::to_string(componentType) +
                 ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}";
    return accessor++;
  };
  for (std::size_t s = 0; s < model.Slots().size(); ++s) {
    if (!materials.empty()) materials += ",";
    std::string extras;
    if (!model.CastsShadow(static_cast<int>(s))) extras += "\"castShadows\":false";
    if (model.Tinted(static_cast<int>(s))) extras += std::string(extras.empty() ? "" : ",") + "\"tinted\":true";
    // Even an empty slot writes its material, so a slot's number is also its material number. The
    // name goes in as it is, so it must not need JSON escaping.
    materials +=
        "{\"name\":\"" + model.Slots()[s] + "\"" + (extras.empty() ? "" : ",\"extras\":{" + extras + "}") + "}";
    const Model::Part& part = model.Parts()[s];
    if (part.indices.empty()) continue;
    const std::size_t n = part.vertices.size() / 8;
    // Into glTF's axes: x turns round, and with it the triangles' winding.
    std::vector<float> pos, nrm, uv;
    // Starts inverted so that the first vertex sets both bounds, which glTF requires for
    // positions.
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < n; ++i) {
      const float* v = &part.vertices[i * 8];
      const V3 p{-v[0], v[1], v[2]};
      for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
      pos.insert(pos.end(), p.begin(), p.end());
      nrm.insert(nrm.end(), {-v[3], v[4], v[5]});
      uv.insert(uv.end(), {v[6], v[7]});
    }
    std::vector<std::uint16_t> idx = part.indices;
    // Negating x mirrors the mesh and would turn every triangle inside out; swapping two corners
    // of each turns it back.
    for (std::size_t i = 0; i < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
    // Taken before the data goes in. The earlier block's padding is already counted, so the offset
    // is aligned, while the view's length leaves padding out.
    const std::size_t po = bin.size();
    put(pos.data(), pos.size() * 4);
    const std::size_t no = bin.size();
    put(nrm.data(), nrm.size() * 4);
    const std::size_t uo = bin.size();
    put(uv.data(), uv.size() * 4);
    const std::size_t io = bin.size();
    put(idx.data(), idx.size() * 2);
    const std::string bounds = ",\"min\":[" + Num(lo[0]) + "," + Num(lo[1]) + "," + Num(lo[2]) + "],\"max\":[" +
                               Num(hi[0]) + "," + Num(hi[1]) + "," + Num(hi[2]) + "]";
    // The view is added first and its number goes straight into the accessor. 34962 marks vertex
    // data and 34963 indices.
    const int pa = addAccessor(addView(po, pos.size() * 4, 34962), 5126, n, "VEC3", bounds);
    const int na = addAccessor(addView(no, nrm.size() * 4, 34962), 5126, n, "VEC3", "");
    const int ta = addAccessor(addView(uo, uv.size() * 4, 34962), 5126, n, "VEC2", "");
    const int ia = addAccessor(addView(io, idx.size() * 2, 34963), 5123, idx.size(), "SCALAR", "");
    if (!primitives.empty()) primitives += ",";
    primitives += "{\"attributes\":{\"POSITION\":" + std::to_string(pa) + ",\"NORMAL\":" + std::to_string(na) +
                  ",\"TEXCOORD_0\":" + std::to_string(ta) + "},\"indices\":" + std::to_string(ia) +
                  ",\"material\":" + std::to_string(s) + "}";
  }
  // Assembled last because the buffer's length must include every part's data. The buffer has no
  // address, so it refers to the binary chunk that follows.
  std::string json =
      "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Busline assetgen\"},\"scene\":0,"
      "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[" +
      primitives + "]}],\"materials\":[" + materials + "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
      "}],\"bufferViews\":[" + views + "],\"accessors\":[" + accessors + "]}";
  while (json.size() % 4) json += ' ';

  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  PutU32(out, 2);
  // The total covers the 12-byte header and an 8-byte header for each chunk: 400 bytes of JSON and
  // 96 of data make 524. The JSON must already be padded, since both lengths are read from it
  // here.
  PutU32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  PutU32(out, static_cast<std::uint32_t>(json.size()));
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), json.begin(), json.end());
  PutU32(out, static_cast<std::uint32_t>(bin.size()));
  out.insert(out.end(), {'B', 'I', 'N', 0});
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

}  // namespace assetgen
