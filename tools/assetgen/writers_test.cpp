// The tool's files must read back through the engine's own loaders, sample for sample and
// pixel for pixel.
#include "tools/assetgen/Writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/content/MeshFile.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Model.h"

namespace {

using assetgen::Canvas;
using assetgen::EncodePng;
using assetgen::EncodeVorbis;

// A clip the way the tool makes them: a tone that swells and fades, at an odd length.
std::vector<float> Tone(int rate, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float envelope = std::sin(3.14159265f * static_cast<float>(i) / static_cast<float>(count));
    samples[i] = 0.8f * envelope * std::sin(2 * 3.14159265f * 440 * t);
  }
  return samples;
}

TEST(AssetgenVorbis, ReadsBackThroughTheEngineAtItsLengthAndRate) {
  struct Case {
    int rate;
    std::size_t count;
    float quality;
  };
  for (const Case c : {Case{16000, 12345, 0.3f}, Case{8000, 8000, -0.1f}, Case{22050, 661, 0.1f}}) {
    SCOPED_TRACE(c.rate);
    const std::vector<float> samples = Tone(c.rate, c.count);
    const std::vector<std::uint8_t> file = EncodeVorbis(samples, c.rate, c.quality, 77);
    EXPECT_EQ(file, EncodeVorbis(samples, c.rate, c.quality, 77)) << "the same clip makes the same bytes";
    engine::SoundClip clip;
    ASSERT_EQ(engine::LoadSound(file, clip), "");
    EXPECT_EQ(clip.sampleRate, c.rate);
    ASSERT_EQ(clip.samples.size(), c.count);
    EXPECT_FLOAT_EQ(clip.length, static_cast<float>(c.count) / static_cast<float>(c.rate));
    // Lossy, but the same sound: its energy is the original's and the error is small beside it.
    double signal = 0, error = 0, decoded = 0;
    for (std::size_t i = 0; i < c.count; ++i) {
      const double want = samples[i] * 32767.0, got = clip.samples[i];
      signal += want * want, decoded += got * got, error += (got - want) * (got - want);
    }
    EXPECT_GT(decoded, 0.8 * signal);
    EXPECT_LT(decoded, 1.2 * signal);
    EXPECT_LT(error, 0.05 * signal);
  }
}

TEST(AssetgenPng, ReadsBackThroughTheEngineWithAndWithoutAlpha) {
  Canvas canvas(3, 2);
  canvas.Fill(assetgen::shape::Box(0.5f, 0.5f, 0.5f, 0.5f), assetgen::Hex(0xff0000));        // top left: red
  canvas.Fill(assetgen::shape::Box(2.5f, 1.5f, 0.5f, 0.5f), assetgen::Hex(0x0000ff, 0.5f));  // bottom right
  for (int channels : {3, 4}) {
    engine::Texture texture;
    ASSERT_EQ(engine::DecodeImage(EncodePng(canvas, channels), texture), "");
    ASSERT_EQ(texture.width, 3);
    ASSERT_EQ(texture.height, 2);
    ASSERT_EQ(texture.pixels.size(), 24u);
    const std::vector<std::uint8_t> topLeft(texture.pixels.begin(), texture.pixels.begin() + 4);
    EXPECT_EQ(topLeft, (std::vector<std::uint8_t>{255, 0, 0, 255})) << channels;
    const std::uint8_t* last = &texture.pixels[20];
    EXPECT_EQ(last[2], 255) << channels;
    EXPECT_EQ(last[3], channels == 4 ? 128 : 255) << channels;
    EXPECT_EQ(texture.pixels[7], channels == 4 ? 0 : 255) << "an empty pixel is clear only with alpha";
  }
}

// A box and a panel come back in the game's axes, each part in its slot, every triangle facing
// the way its corners' normals say (the winding the renderer culls by).
TEST(AssetgenGlb, ReadsBackThroughTheEngineFacingOutwards) {
  assetgen::Model model({"Paint", "Glass"});
  model.RoundedBox(0, {-1, 0, -2}, {1, 3, 2}, 0.2f);
  model.Panel(1, {1.01f, 1.5f, 0}, {1, 0, 0}, 2, 1);
  engine::Mesh mesh;
  ASSERT_EQ(engine::LoadMesh(assetgen::EncodeGlb(model), mesh), "");
  EXPECT_EQ(mesh.slots, (std::vector<std::string>{"Paint", "Glass"}));
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_EQ(mesh.parts[1].slot, 1);
  EXPECT_FLOAT_EQ(mesh.boundsMin.x, -1);
  EXPECT_FLOAT_EQ(mesh.boundsMax.x, 1.01f);
  EXPECT_FLOAT_EQ(mesh.boundsMax.y, 3);
  EXPECT_FLOAT_EQ(mesh.boundsMin.z, -2);
  // The glass faces +x, the right, in the game.
  EXPECT_FLOAT_EQ(mesh.parts[1].vertices[3], 1);
  for (const engine::Mesh::Part& part : mesh.parts) {
    ASSERT_EQ(part.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < part.indices.size(); i += 3) {
      auto at = [&](std::size_t k, int c) {
        return part.vertices[part.indices[i + k] * 8u + static_cast<unsigned>(c)];
      };
      const float ax = at(1, 0) - at(0, 0), ay = at(1, 1) - at(0, 1), az = at(1, 2) - at(0, 2);
      const float bx = at(2, 0) - at(0, 0), by = at(2, 1) - at(0, 1), bz = at(2, 2) - at(0, 2);
      const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      const float dot = nx * (at(0, 3) + at(1, 3) + at(2, 3)) + ny * (at(0, 4) + at(1, 4) + at(2, 4)) +
                        nz * (at(0, 5) + at(1, 5) + at(2, 5));
      EXPECT_GT(dot, 0) << "triangle " << i / 3 << " of slot " << part.slot;
    }
  }
}

// The seven bus models the game ships load, with the body, glass, lights and seats in the slots
// their prefabs fill, and they differ as the store's rows say: the midi bus shortest, the
// articulated bus longest, the double deckers tallest.
TEST(AssetgenGlb, TheSevenBusModelsLoadWithTheirSlotsAndSizes) {
  assetgen::Catalogue catalogue;
  assetgen::AddModels(catalogue);
  const auto files = catalogue.Files();
  struct Case {
    const char* name;
    float length, height;
  };
  std::size_t total = 0;
  for (const Case& c : {Case{"BusCity", 11.0f, 3.1f}, Case{"BusMidi", 9.2f, 2.9f}, Case{"BusArticulated", 14.5f, 3.1f},
                        Case{"BusDouble", 10.8f, 4.3f}, Case{"BusCoach", 12.6f, 3.5f}, Case{"BusElectric", 12.0f, 3.1f},
                        Case{"BusRoyal", 13.0f, 4.1f}}) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("generated/meshes/") + c.name + ".glb";
    ASSERT_TRUE(files.contains(file));
    const std::vector<std::uint8_t>& bytes = files.at(file);
    total += bytes.size();
    engine::Mesh mesh;
    ASSERT_EQ(engine::LoadMesh(bytes, mesh), "");
    EXPECT_EQ(mesh.slots, (std::vector<std::string>{"SkinMat", "BusGlass", "BusTrim", "BusHeadLight", "BusTailLight",
                                                    "BusSign", "BusStripe", "SeatMat", "BusInterior"}));
    EXPECT_EQ(mesh.parts.size(), mesh.slots.size()) << "every slot is used";
    for (const engine::Mesh::Part& part : mesh.parts) {
      const std::string& slot = mesh.slots[static_cast<std::size_t>(part.slot)];
      const bool outer = slot == "SkinMat" || slot == "BusGlass" || slot == "BusTrim";
      EXPECT_EQ(part.castsShadow, outer) << slot << ": only the body's outside throws the bus's shadow";
    }
    // Standing on the ground, the bumpers and mirrors a little past the body.
    EXPECT_NEAR(mesh.boundsMax.z - mesh.boundsMin.z, c.length + 0.28f, 0.05f);
    EXPECT_GT(mesh.boundsMin.y, 0.2f) << "clear of the road";
    EXPECT_LT(mesh.boundsMin.y, 0.4f) << "down over the wheels";
    EXPECT_GE(mesh.boundsMax.y, c.height);
    EXPECT_LE(mesh.boundsMax.y, c.height + 0.3f) << "the roof's air conditioning and batteries only";
    EXPECT_NEAR(mesh.boundsMax.x - mesh.boundsMin.x, 3.26f, 0.01f) << "2.5 m wide, with the mirrors";
  }
  EXPECT_LT(total, 1400u * 1024u) << "the browser download's budget (about a fifth of this, compressed)";
}

// A renderer's colour paints a prop's paint, clothes and face only: windows, wheels, hair, hands and
// shoes keep their own colours, and the buses take theirs from the garage's shared materials.
TEST(AssetgenGlb, ARenderersColourPaintsOnlyThePartsMeantForIt) {
  assetgen::Catalogue catalogue;
  assetgen::AddProps(catalogue);
  assetgen::AddModels(catalogue);
  const std::map<std::string, std::set<std::string>> tinted = {
      {"CarBody", {"CarPaint"}},
      {"PersonTorso", {"CityPaint"}},
      {"PersonHead", {"CityPaint"}},
      {"PersonLeg", {"CityPaint"}},
      {"PersonArm", {"CityPaint"}},
      {"CarDetails", {}},
      {"Tree", {}},
      {"TrainLoco", {}},
      {"TrainCar", {}},
      {"TollBooth", {}},
      {"Shelter", {"ShelterRoof"}},
      {"BusCity", {}},
      {"BusArticulated", {}},
  };
  const auto files = catalogue.Files();
  for (const auto& [name, expected] : tinted) {
    SCOPED_TRACE(name);
    const std::string file = "generated/meshes/" + name + ".glb";
    ASSERT_TRUE(files.contains(file));
    engine::Mesh mesh;
    ASSERT_EQ(engine::LoadMesh(files.at(file), mesh), "");
    std::set<std::string> found, all;
    for (const engine::Mesh::Part& part : mesh.parts) {
      const std::string& slot = mesh.slots[static_cast<std::size_t>(part.slot)];
      all.insert(slot);
      if (part.tinted) found.insert(slot);
    }
    EXPECT_EQ(found, expected);
    if (name.starts_with("Person")) {
      EXPECT_GT(all.size(), found.size()) << "skin, hair or shoes of their own";
    }
  }
}

}  // namespace
