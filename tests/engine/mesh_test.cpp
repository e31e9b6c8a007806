// The mesh loader on small hand-made glTF files: what it reads, and a clear reason, with nothing
// changed, for every file it cannot use.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/content/MeshFile.h"

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A .glb of this JSON and binary chunk.
std::vector<std::uint8_t> Glb(std::string json, std::vector<std::uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<std::uint8_t> out = {'g', 'l', 'T', 'F'};
  Put32(out, 2);
  Put32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  Put32(out, static_cast<std::uint32_t>(json.size()));
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), json.begin(), json.end());
  Put32(out, static_cast<std::uint32_t>(bin.size()));
  out.insert(out.end(), {'B', 'I', 'N', 0});
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

template <class T>
void Append(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
  out.insert(out.end(), p, p + values.size() * sizeof(T));
}

// One triangle in the file's axes with its normals, texture coordinates and 16-bit indices, in a
// primitive on material 1 ("Glass"); `patch` edits the JSON's text before it is packed.
struct Triangle {
  std::string positionAccessor = "0";
  std::string positionCount = "3";
  std::string indexCount = "3";
  std::vector<std::uint16_t> indices = {0, 1, 2};
  std::string material = "1";
  std::string mode = "4";
  std::string materials = R"([{"name":"Paint"},{"name":"Glass"}])";

  std::vector<std::uint8_t> File() const {
    std::vector<std::uint8_t> bin;
    Append(bin, std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 2});  // 36 bytes at 0
    Append(bin, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1});  // 36 bytes at 36
    Append(bin, std::vector<float>{0, 0, 1, 0, 0, 1});           // 24 bytes at 72
    Append(bin, indices);                                        // at 96
    const std::string json =
        R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":)" + positionAccessor +
        R"(,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"material":)" + material + R"(,"mode":)" + mode +
        R"(}]}],"materials":)" + materials + R"(,"buffers":[{"byteLength":)" +
        std::to_string(bin.size() + (bin.size() % 4 ? 4 - bin.size() % 4 : 0)) +
        R"(}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},)"
        R"({"buffer":0,"byteOffset":72,"byteLength":24},{"buffer":0,"byteOffset":96,"byteLength":)" +
        std::to_string(indices.size() * 2) + R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":)" +
        positionCount +
        R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},{"bufferView":3,"componentType":5123,"count":)" +
        indexCount + R"(,"type":"SCALAR"}]})";
    return Glb(json, bin);
  }
};

TEST(MeshFile, ReadsATriangleIntoTheGamesAxesWithItsMaterialSlot) {
  engine::Mesh mesh;
  ASSERT_EQ(engine::LoadMesh(Triangle{}.File(), mesh), "");
  ASSERT_EQ(mesh.parts.size(), 1u);
  const engine::Mesh::Part& part = mesh.parts[0];
  EXPECT_EQ(part.slot, 1);
  EXPECT_EQ(mesh.slots, (std::vector<std::string>{"Paint", "Glass"}));
  ASSERT_EQ(part.vertices.size(), 3u * engine::Mesh::kVertexFloats);
  // glTF's +x is the model's left: x turns round, and the winding with it.
  EXPECT_EQ(std::vector<float>(part.vertices.begin(), part.vertices.begin() + 8),
            (std::vector<float>{-1, 0, 0, -0.0f, 0, 1, 0, 0}));
  EXPECT_EQ(part.indices, (std::vector<std::uint16_t>{0, 2, 1}));
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, -1);
  EXPECT_FLOAT_EQ(mesh.boundsMax.z, 2);
}

// A part casts a shadow unless its material's extras say plainly that it does not, and takes its
// renderer's colour only where they say plainly that it does.
TEST(MeshFile, APartsShadowAndTintFollowItsMaterialsExtras) {
  struct Case {
    const char* glass;
    bool casts, tinted;
  };
  for (const Case& c : {Case{R"({"name":"Glass"})", true, false},
                        Case{R"({"name":"Glass","extras":{"castShadows":false}})", false, false},
                        Case{R"({"name":"Glass","extras":{"castShadows":true,"tinted":true}})", true, true},
                        Case{R"({"name":"Glass","extras":{"castShadows":false,"tinted":false}})", false, false},
                        Case{R"({"name":"Glass","extras":{"castShadows":"no","tinted":1}})", true, false},
                        Case{R"({"name":"Glass","extras":[false]})", true, false}}) {
    SCOPED_TRACE(c.glass);
    Triangle t;
    t.materials = std::string(R"([{"name":"Paint","extras":{"castShadows":false,"tinted":true}},)") + c.glass + "]";
    engine::Mesh mesh;
    ASSERT_EQ(engine::LoadMesh(t.File(), mesh), "");
    ASSERT_EQ(mesh.parts.size(), 1u);
    EXPECT_EQ(mesh.parts[0].castsShadow, c.casts);
    EXPECT_EQ(mesh.parts[0].tinted, c.tinted);
  }
}

TEST(MeshFile, RefusesBrokenAndHostileFilesWithTheReason) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string reason;  // the start of the error
  };
  auto with = [](auto edit) {
    Triangle t;
    edit(t);
    return t.File();
  };
  std::vector<std::uint8_t> truncated = Triangle{}.File();
  truncated.resize(truncated.size() - 40);
  std::vector<std::uint8_t> huge(engine::kMaxMeshFileBytes + 1, 0);
  std::memcpy(huge.data(), "glTF", 4);
  const std::vector<Case> cases = {
      {"not glTF", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "not a binary glTF file (.glb)"},
      {"truncated", truncated, "not a readable glTF file: "},
      {"too big", huge, "the file has 8388609 bytes, more than a model may"},
      {"missing accessor", with([](Triangle& t) { t.positionAccessor = "9"; }),
       "primitive 0: POSITION names accessor 9, which the file does not have"},
      {"accessor past its view", with([](Triangle& t) { t.positionCount = "4"; }),
       "primitive 0: POSITION (accessor 0) reaches past the end of its buffer view"},
      {"index past the vertices", with([](Triangle& t) {
         t.indices = {0, 1, 7};
       }),
       "primitive 0: index 2 is 7, past the 3 vertices"},
      {"oversized count", with([](Triangle& t) { t.indexCount = "4000000000"; }),
       "primitive 0: indices (accessor 3) has 4000000000 elements, too many"},
      {"points, not triangles", with([](Triangle& t) { t.mode = "0"; }), "primitive 0: only triangles are read"},
      {"missing material", with([](Triangle& t) { t.material = "5"; }),
       "primitive 0: names material 5, which the file does not have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Mesh mesh;
    mesh.slots = {"kept"};
    const std::string why = engine::LoadMesh(c.bytes, mesh);
    EXPECT_EQ(why.substr(0, c.reason.size()), c.reason) << why;
    EXPECT_EQ(mesh.slots, std::vector<std::string>{"kept"});
    EXPECT_TRUE(mesh.parts.empty());
  }
}

// The game draws with 16-bit indices: a part of more vertices than they reach is refused before
// anything is copied.
TEST(MeshFile, RefusesAPartBeyondSixteenBitIndices) {
  const std::size_t n = 65537;
  std::vector<std::uint8_t> bin(n * 12 * 2, 0);
  const std::string json =
      R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1}}]}],)"
      R"("buffers":[{"byteLength":)" +
      std::to_string(bin.size()) + R"(}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" +
      std::to_string(n * 12) + R"(},{"buffer":0,"byteOffset":)" + std::to_string(n * 12) + R"(,"byteLength":)" +
      std::to_string(n * 12) + R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(n) +
      R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":)" + std::to_string(n) + R"(,"type":"VEC3"}]})";
  engine::Mesh mesh;
  EXPECT_EQ(engine::LoadMesh(Glb(json, bin), mesh), "primitive 0: has 65537 vertices, more than 65536");
}

// Every cut of a good file and a few thousand of its bytes changed at random: the loader answers
// each one, and whatever it accepts only indexes the vertices it has.
TEST(MeshFile, SurvivesEveryCutAndRandomDamage) {
  const std::vector<std::uint8_t> good = Triangle{}.File();
  auto check = [](const std::vector<std::uint8_t>& bytes) {
    engine::Mesh mesh;
    if (!engine::LoadMesh(bytes, mesh).empty()) return;
    for (const engine::Mesh::Part& part : mesh.parts)
      for (std::uint16_t i : part.indices) ASSERT_LT(i, part.vertices.size() / engine::Mesh::kVertexFloats);
  };
  for (std::size_t n = 0; n < good.size(); ++n) check(std::vector<std::uint8_t>(good.begin(), good.begin() + n));
  std::mt19937 random(4242);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    check(bytes);
  }
}

}  // namespace
