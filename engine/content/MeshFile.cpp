// The one place tinygltf is compiled. Images are neither decoded nor written: the game dresses its
// models with its own materials, and a file's pictures would only cost time and memory.
// Its writer uses file streams even when it never touches a file.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/content/MeshFile.h"

namespace engine {

namespace {

// Reports success without touching the pixels. The reader takes a false return as a failed load,
// so a model with embedded pictures would be refused.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// An accessor's elements as a checked view into its buffer.
struct Elements {
  // Points into the model's own buffer, so it is valid only while the model lives. Null means that
  // no accessor was read.
  const unsigned char* data = nullptr;
  std::size_t count = 0, stride = 0;
};

// Returns an empty string and fills `out` when the accessor can be read, otherwise the complaint,
// with `out` untouched. The checks run in order because each index is tested before the next
// lookup uses it: accessor, then buffer view, then buffer.
std::string Check(const tinygltf::Model& model, int index, std::string_view what, int type,
                  std::initializer_list<int> componentTypes, Elements& out) {
  const std::string name = std::string(what);
  if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
    return name + " names accessor " + std::to_string(index) + ", which the file does not have";
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  const std::string at = name + " (accessor " + std::to_string(index) + ")";
  if (a.sparse.isSparse) return at + " is sparse, which the game does not read";
  if (a.type != type) return at + " has the wrong element type";
  if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end())
    return at + " has the wrong component type";
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
    return at + " has no buffer view";
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
    return at + "'s buffer view names a buffer the file does not have";
  const std::size_t bufferSize = model.buffers[static_cast<std::size_t>(view.buffer)].data.size();
  // The length is compared with what is left after the offset, because adding the two could wrap
  // around. Offset 90 and length 20 in a buffer of 100 fail, since 20 is more than the 10 left.
  if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
    return at + "'s buffer view reaches past the end of its buffer";
  const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (componentSize <= 0 || components <= 0) return at + " has an unknown element size";
  const std::size_t element = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
  // In glTF a stride of zero means tightly packed, so it becomes the element size: 12 bytes for
  // three floats.
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  if (stride < element || stride > 255) return at + "'s stride is not between an element's size and 255 bytes";
  if (a.count == 0) return at + " is empty";
  // This limit also keeps the product below small. The last element needs only its own size, not a
  // full stride: 3 elements of 12 bytes at stride 32 need 2 * 32 + 12 = 76 bytes, not 96.
  if (a.count > kMaxMeshIndices) return at + " has " + std::to_string(a.count) + " elements, too many";
  // Sizes are bounded above, so the products cannot overflow.
  if (a.byteOffset > view.byteLength || (a.count - 1) * stride + element > view.byteLength - a.byteOffset)
    return at + " reaches past the end of its buffer view";
  out.data = model.buffers[static_cast<std::size_t>(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
  out.count = a.count;
  out.stride = stride;
  return {};
}

// Copied with memcpy because the bytes need not be aligned for a float. Infinity and NaN become 0,
// which keeps them out of the bounds and the vertex data.
float Float(const unsigned char* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}

// Widens an index to 32 bits. Check has already limited the component type to three kinds, so what
// is left after the two tests is a 32-bit index.
std::uint32_t Index(const unsigned char* p, int componentType) {
  if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *p;
  if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The cheap tests shared by LoadMesh and ReadMeshHeader, done before any parsing. The length is
// tested first so that memcmp does not read past a short file; 12 bytes is the size of a binary
// glTF header.
std::string Screen(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > kMaxMeshFileBytes)
    return "the file has " + std::to_string(bytes.size()) + " bytes, more than a model may (" +
           std::to_string(kMaxMeshFileBytes) + ")";
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
    return "not a binary glTF file (.glb): it does not begin with \"glTF\"";
  return {};
}

}  // namespace

// Everything is built in a local mesh and moved to `out` at the very end, so each early return
// leaves the caller's mesh as it was.
std::string LoadMesh(const std::vector<std::uint8_t>& bytes, Mesh& out) {
  if (std::string why = Screen(bytes); !why.empty()) return why;
  tinygltf::Model model;
  tinygltf::TinyGLTF reader;
  reader.SetImageLoader(SkipImage, nullptr);
  std::string err, warn;
  bool ok = false;
  try {
    // The cast cannot cut the size short, because Screen has refused files above
    // kMaxMeshFileBytes. If the reader throws, `ok` stays false and the exception's text becomes
    // the reason.
    ok = reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()));
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return "not a readable glTF file: " + (err.empty() ? std::string("unknown fault") : err);
  }
  if (model.meshes.empty()) return "the file holds no mesh";
  if (model.meshes.size() > 1)
    return "the file holds " + std::to_string(model.meshes.size()) + " meshes; a model is one";
  const tinygltf::Mesh& mesh = model.meshes.front();
  if (mesh.primitives.empty()) return "the mesh has no primitives";
  if (mesh.primitives.size() > kMaxMeshParts)
    return "the mesh has " + std::to_string(mesh.primitives.size()) + " primitives, more than " +
           std::to_string(kMaxMeshParts);

  Mesh result;
  std::size_t vertices = 0, indices = 0;
  constexpr float kHuge = std::numeric_limits<float>::max();
  // Starts inside out, so the first vertex sets both corners. Each primitive has at least one
  // vertex, since Check refuses an empty accessor, so these start values do not reach the result.
  Vec3 lo{kHuge, kHuge, kHuge}, hi{-kHuge, -kHuge, -kHuge};
  for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = mesh.primitives[p];
    const std::string where = "primitive " + std::to_string(p) + ": ";
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) return where + "only triangles are read";
    // Gives -1 for a missing attribute, which lets one test for a negative number cover a missing
    // key and a bad index.
    auto attribute = [&](const char* key) {
      auto it = prim.attributes.find(key);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) return where + "has no POSITION";
    if (attribute("NORMAL") < 0) return where + "has no NORMAL";
    Elements pos, nrm, uv;
    std::string why =
        Check(model, attribute("POSITION"), "POSITION", TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, pos);
    if (why.empty())
      why = Check(model, attribute("NORMAL"), "NORMAL", TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, nrm);
    if (why.empty() && attribute("TEXCOORD_0") >= 0)
      why =
          Check(model, attribute("TEXCOORD_0"), "TEXCOORD_0", TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT}, uv);
    if (!why.empty()) return where + why;
    const std::size_t n = pos.count;
    // Vertex i takes element i of each attribute, so unequal counts would read past the shorter
    // one. Without texture coordinates `uv.data` stays null and zeros are written in their place.
    if (nrm.count != n || (uv.data && uv.count != n)) return where + "its attributes have different counts";
    // The game draws with 16-bit indices.
    if (n > 65536) return where + "has " + std::to_string(n) + " vertices, more than 65536";
    vertices += n;
    if (vertices > kMaxMeshVertices) return "the mesh has more than " + std::to_string(kMaxMeshVertices) + " vertices";

    Mesh::Part part;
    if (prim.material >= 0) {
      if (static_cast<std::size_t>(prim.material) >= model.materials.size())
        return where + "names material " + std::to_string(prim.material) + ", which the file does not have";
      // The slot is the material's index in the file, which matches the order in which the names
      // go into `slots` below.
      part.slot = prim.material;
      const tinygltf::Value& extras = model.materials[static_cast<std::size_t>(prim.material)].extras;
      // Falls back to the default when the material has no extras object, lacks the key or holds
      // something other than true or false there. A material that says nothing casts shadows and
      // is not tinted.
      auto flag = [&](const char* key, bool otherwise) {
        if (!extras.IsObject() || !extras.Has(key) || !extras.Get(key).IsBool()) return otherwise;
        return extras.Get(key).Get<bool>();
      };
      part.castsShadow = flag("castShadows", true);
      part.tinted = flag("tinted", false);
    }
    // glTF's +x is the model's left: mirrored into the game's axes, which turns the winding too.
    part.vertices.reserve(n * Mesh::kVertexFloats);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char* a = pos.data + i * pos.stride;
      const unsigned char* b = nrm.data + i * nrm.stride;
      // Normals get the same change of sign as positions; mirroring one without the other would
      // light the model from the wrong side.
      const Vec3 v{-Float(a), Float(a + 4), Float(a + 8)};
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      part.vertices.insert(part.vertices.end(), {v.x, v.y, v.z, -Float(b), Float(b + 4), Float(b + 8)});
      if (uv.data)
        part.vertices.insert(part.vertices.end(), {Float(uv.data + i * uv.stride), Float(uv.data + i * uv.stride + 4)});
      else
        part.vertices.insert(part.vertices.end(), {0.0f, 0.0f});
    }
    if (prim.indices >= 0) {
      Elements idx;
      why = Check(model, prim.indices, "indices", TINYGLTF_TYPE_SCALAR,
                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                  idx);
      if (!why.empty()) return where + why;
      const int type = model.accessors[static_cast<std::size_t>(prim.indices)].componentType;
      part.indices.reserve(idx.count);
      for (std::size_t i = 0; i < idx.count; ++i) {
        const std::uint32_t k = Index(idx.data + i * idx.stride, type);
        // Tested against this primitive's own vertices, as indices count from its first vertex. It
        // also makes the cast below lossless: n is at most 65536, so k is at most 65535.
        if (k >= n)
          return where + "index " + std::to_string(i) + " is " + std::to_string(k) + ", past the " + std::to_string(n) +
                 " vertices";
        part.indices.push_back(static_cast<std::uint16_t>(k));
      }
    } else {
      // Without indices the vertices are taken in order, three to a triangle.
      for (std::size_t i = 0; i < n; ++i) part.indices.push_back(static_cast<std::uint16_t>(i));
    }
    // Must come before the swap, which reads i + 1 and i + 2: with 7 indices the last round would
    // start at 6 and touch 7 and 8.
    if (part.indices.size() % 3 != 0) return where + "the triangles' corners are not a multiple of three";
    // Corners 0, 1, 2 become 0, 2, 1, so that faces still point outwards after the mirroring.
    for (std::size_t i = 0; i < part.indices.size(); i += 3) std::swap(part.indices[i + 1], part.indices[i + 2]);
    indices += part.indices.size();
    // Check bounds one accessor; this bounds the sum over the primitives.
    if (indices > kMaxMeshIndices) return "the mesh has more than " + std::to_string(kMaxMeshIndices) + " indices";
    result.parts.push_back(std::move(part));
  }
  for (const tinygltf::Material& m : model.materials) result.slots.push_back(m.name);
  // A file without materials still gets one slot.
  if (result.slots.empty()) result.slots.push_back("");
  out.parts = std::move(result.parts);
  out.slots = std::move(result.slots);
  out.boundsMin = lo;
  out.boundsMax = hi;
  return {};
}

// Takes the bytes by value so they can be moved into the mesh without a second copy. The bounds
// are not set here; they come with the parts.
std::string ReadMeshHeader(std::vector<std::uint8_t> bytes, Mesh& out) {
  if (std::string why = Screen(bytes); !why.empty()) return why;
  out.parts.clear();
  out.slots.clear();
  out.undecoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return {};
}

std::string DecodeMeshParts(Mesh& mesh) {
  if (!mesh.undecoded) return {};
  // The move empties `mesh.undecoded` before decoding, so the file is decoded at most once and a
  // later call has nothing to do. The local pointer keeps the bytes alive while LoadMesh reads
  // them.
  const std::shared_ptr<const std::vector<std::uint8_t>> bytes = std::move(mesh.undecoded);
  return LoadMesh(*bytes, mesh);
}

}  // namespace engine
