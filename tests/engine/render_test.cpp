// Render data: picture decode and encode (the avatar photo's path through the store), Base64,
// and the render components' content rules.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenFollow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"

using Bytes = std::vector<std::uint8_t>;
using engine::DecodeImage;
using engine::EncodePng;
using engine::Texture;

namespace {

// A picture with a different colour and opacity at every pixel.
Texture Pattern(int w, int h) {
  // Pixels go in row by row, four bytes each in the order red, green, blue, opacity. A value over
  // 255 wraps: x = 37 gives red 259 & 0xFF = 3.
  Texture t;
  t.width = w;
  t.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int v : {x * 7, y * 11, x + y, 255 - x}) t.pixels.push_back(static_cast<std::uint8_t>(v & 0xFF));
  return t;
}

Texture Plain(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Texture t;
  t.width = w;
  t.height = h;
  for (int i = 0; i < w * h; ++i)
    for (std::uint8_t v : {r, g, b, std::uint8_t{255}}) t.pixels.push_back(v);
  return t;
}

// The JPEG writer delivers its output in pieces through this callback. context is the Bytes passed
// to stbi_write_jpg_to_func, and each piece is copied to its end, in order.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// The format has no opacity, so the fourth byte of each pixel is dropped. JPEG is lossy even at
// quality 95, so tests compare its colours with a tolerance.
Bytes JpegOf(const Texture& t) {
  Bytes jpeg;
  stbi_write_jpg_to_func(Append, &jpeg, t.width, t.height, 4, t.pixels.data(), 95);
  return jpeg;
}

// A JPEG whose left half is red and right half blue.
Bytes SmallJpeg(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int v : {x < w / 2 ? 220 : 20, 30, x < w / 2 ? 20 : 220, 255})
        t.pixels.push_back(static_cast<std::uint8_t>(v));
  return JpegOf(t);
}

TEST(RenderImage, PngEncodeThenDecodeGivesThePictureBack) {
  const Texture original = Pattern(37, 23);
  const Bytes png = EncodePng(original);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  Texture decoded;
  EXPECT_EQ(DecodeImage(png, decoded), "");
  EXPECT_EQ(decoded.width, 37);
  EXPECT_EQ(decoded.height, 23);
  EXPECT_EQ(decoded.pixels, original.pixels);

  // An empty image-data chunk before the data is legal and changes nothing.
  Bytes withEmptyChunk = png;
  // A PNG chunk is a four-byte length, a four-byte type, its data and a four-byte checksum; with
  // length 0 the checksum follows the type directly.
  const std::uint8_t emptyIdat[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  // 33 is the end of the header chunk: 8 signature bytes, then 4 for length, 4 for type, 13 of
  // data and 4 of checksum.
  withEmptyChunk.insert(withEmptyChunk.begin() + 33, std::begin(emptyIdat), std::end(emptyIdat));
  Texture again;
  EXPECT_EQ(DecodeImage(withEmptyChunk, again), "");
  EXPECT_EQ(again.pixels, original.pixels);

  // Headless, the size comes from the header and the pixels on first need.
  Texture lazy;
  // DecodePixels takes nothing but the texture, so ReadImageSize has to leave in it what the later
  // decoding needs. Until that call, code that reads pixels finds an empty buffer beside a valid
  // size.
  ASSERT_EQ(engine::ReadImageSize(png, lazy), "");
  EXPECT_EQ(lazy.width, 37);
  EXPECT_EQ(lazy.height, 23);
  EXPECT_TRUE(lazy.pixels.empty());
  EXPECT_EQ(engine::DecodePixels(lazy), "");
  EXPECT_EQ(lazy.pixels, original.pixels);
  EXPECT_FALSE(lazy.undecoded);
  EXPECT_EQ(engine::DecodePixels(lazy), "") << "once decoded, nothing more to do";

  Texture broken = Pattern(4, 4);
  // One byte short of 4 * 4 * 4 = 64: the encoder must check the buffer against the size instead
  // of reading past its end. Failure is an empty result, as for a texture with no size at all.
  broken.pixels.pop_back();
  EXPECT_TRUE(EncodePng(broken).empty());
  EXPECT_TRUE(EncodePng(Texture{}).empty());
}

TEST(RenderImage, JpegDecodesToItsColours) {
  const Bytes jpeg = SmallJpeg(64, 48);
  Texture t;
  ASSERT_EQ(DecodeImage(jpeg, t), "");
  ASSERT_EQ(t.width, 64);
  ASSERT_EQ(t.height, 48);
  auto near = [](int a, int b) { return std::abs(a - b) <= 16; };
  // The index is (row * width + column) * 4. Columns 10 and 54 lie well inside the red and blue
  // halves, which meet at column 32, so blending at the edge can't disturb them.
  const std::uint8_t* left = &t.pixels[(24 * 64 + 10) * 4];
  const std::uint8_t* right = &t.pixels[(24 * 64 + 54) * 4];
  EXPECT_TRUE(near(left[0], 220) && near(left[2], 20)) << int(left[0]) << "," << int(left[2]);
  EXPECT_TRUE(near(right[0], 20) && near(right[2], 220)) << int(right[0]) << "," << int(right[2]);
  EXPECT_EQ(left[3], 255);
}

// Each input goes through both DecodeImage and ReadImageSize, starting from a known 2 x 2 texture
// that a failure must leave as it was. Only the truncated PNG gets past the header check and fails
// later.
TEST(RenderImage, BadBytesGiveAnErrorAndLeaveTheTexture) {
  const Bytes png = EncodePng(Pattern(16, 16));
  Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // A header claiming 16000 x 16000 pixels, within each side's limit but not the total.
  Bytes huge = png;
  // Width is stored at byte 16 and height at byte 20, high byte first. Setting the low two bytes
  // to 0x3E80 gives 16000; the upper two are already 0 from the 16 x 16 picture.
  for (int i : {16, 20}) {
    huge[static_cast<std::size_t>(i + 2)] = 0x3E;
    huge[static_cast<std::size_t>(i + 3)] = 0x80;
  }
  // Small files asking for more pixels than a phone would decode: the header alone refuses them.
  auto sized = [&](std::uint32_t w, std::uint32_t h) {
    Bytes b = png;
    // Splits each side into four bytes, high byte first: 8192 is 0x2000 and becomes 0, 0, 0x20, 0.
    // The header's checksum is left as it was, yet the size must be the reason given.
    for (int k = 0; k < 4; ++k) {
      b[static_cast<std::size_t>(16 + k)] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
      b[static_cast<std::size_t>(20 + k)] = static_cast<std::uint8_t>(h >> (24 - 8 * k));
    }
    return b;
  };
  // A JPEG huffman table declaring 512 codes, more than a table can hold.
  Bytes overfull = SmallJpeg(16, 16);
  const std::uint8_t dht[] = {0xFF, 0xC4};
  const auto table = std::search(overfull.begin(), overfull.end(), std::begin(dht), std::end(dht));
  ASSERT_NE(table, overfull.end());
  // After two marker bytes come two of length and one of table kind, so the 16 counts, one per
  // code length, start at offset 5. Each becomes 32, and 16 * 32 = 512.
  std::fill(table + 5, table + 21, std::uint8_t{0x20});
  std::mt19937 random(7);
  Bytes noise(1000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());

  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  // The smallest total refused here is 4097 x 4096 = 16,781,312 pixels, one row or column more
  // than 4096 x 4096 = 16,777,216. Each error is a fragment to be found in the message, so the
  // rest of the wording is free.
  const Case cases[] = {
      {"empty", {}, "no image data"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG"},
      {"noise", noise, "not a PNG or JPEG"},
      {"PNG signature only", Bytes(png.begin(), png.begin() + 8), "could not"},
      {"truncated PNG", truncated, "could not"},
      {"absurd size", huge, "too large"},
      {"8192 x 8192", sized(8192, 8192), "too large: 8192x8192 pixels"},
      {"2576 x 9217", sized(2576, 9217), "too large: 2576x9217 pixels"},
      {"4097 x 4096", sized(4097, 4096), "too large"},
      {"JPEG start only", {0xFF, 0xD8, 0xFF}, "could not"},
      {"JPEG huffman table too full", overfull, "bad huffman table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture t = Plain(2, 2, 1, 2, 3);
    const std::string error = DecodeImage(c.bytes, t);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.pixels, Plain(2, 2, 1, 2, 3).pixels);

    // The header's checks are the same without decoding; a PNG damaged past its header is
    // found when its pixels are first decoded, and then has none.
    Texture header = Plain(2, 2, 1, 2, 3);
    const std::string headerError = engine::ReadImageSize(c.bytes, header);
    if (std::string_view(c.name) != "truncated PNG") {
      EXPECT_EQ(headerError, error);
      EXPECT_EQ(header.pixels, Plain(2, 2, 1, 2, 3).pixels);
      continue;
    }
    // The cut keeps the header, so the size still reads correctly. The damage surfaces in
    // DecodePixels, which must then leave no pixels and clear undecoded.
    ASSERT_EQ(headerError, "");
    EXPECT_EQ(header.width, 16);
    EXPECT_NE(engine::DecodePixels(header).find("could not decode"), std::string::npos);
    EXPECT_TRUE(header.pixels.empty());
    EXPECT_FALSE(header.undecoded);
  }
}

// Damaged files of both kinds must give a picture or an error, never a crash (the sanitizer
// build checks the memory accesses).
TEST(RenderImage, DamagedFilesNeverCrash) {
  std::mt19937 random(12345);
  for (const Bytes& good : {EncodePng(Pattern(24, 18)), SmallJpeg(32, 24)}) {
    for (int round = 0; round < 300; ++round) {
      Bytes bad = good;
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) bad[random() % bad.size()] = static_cast<std::uint8_t>(random());
      // Every third round also cuts the file to between 8 and size - 1 bytes. A file of 100 bytes
      // would become 8 + (0 to 91), that is 8 to 99.
      if (round % 3 == 0) bad.resize(8 + random() % (bad.size() - 8));
      Texture t;
      // Odd rounds limit the picture to 8 pixels a side so that damaged data can also reach the
      // scaling; the 0 in even rounds means no limit.
      const std::string error = DecodeImage(bad, t, round % 2 ? 8 : 0);
      if (error.empty()) {
        // A decode that succeeds must have a buffer matching its size, or later readers would run
        // past the end.
        EXPECT_EQ(t.pixels.size(), static_cast<std::size_t>(t.width) * t.height * 4u);
      }
    }
  }
}

TEST(RenderImage, LargePicturesScaleDownKeepingTheirShape) {
  struct Case {
    int w, h, maxDimension, outW, outH;
  };
  // The longer side comes down to maxDimension and the other by the same factor: for 1200 x 600
  // the height is 600 * 1024 / 1200 = 512. For 3000 x 2 the short side works out at 0.68 but must
  // stay 1. Pictures already small enough are not enlarged, and a maxDimension of 0 turns scaling
  // off.
  const Case cases[] = {
      {1200, 600, 1024, 1024, 512}, {600, 1200, 1024, 512, 1024}, {1030, 1030, 1024, 1024, 1024},
      {3000, 2, 1024, 1024, 1},     {800, 600, 1024, 800, 600},   {800, 600, 0, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " max " + std::to_string(c.maxDimension));
    Texture t;
    // Gallery photos are mostly JPEG (and JPEG keeps this test quick).
    ASSERT_EQ(DecodeImage(JpegOf(Plain(c.w, c.h, 200, 100, 50)), t, c.maxDimension), "");
    EXPECT_EQ(t.width, c.outW);
    EXPECT_EQ(t.height, c.outH);
    ASSERT_EQ(t.pixels.size(), static_cast<std::size_t>(c.outW) * c.outH * 4u);
    const std::size_t middle = (static_cast<std::size_t>(c.outH / 2) * c.outW + c.outW / 2) * 4u;
    EXPECT_NEAR(t.pixels[middle], 200, 3);
    EXPECT_NEAR(t.pixels[middle + 1], 100, 3);
    EXPECT_EQ(t.pixels[middle + 3], 255);
  }
}

TEST(RenderBase64, EncodesTheStandardVectorsAndRoundTrips) {
  // Lengths 1 to 6 go twice through the endings ==, = and none. For "f", 0x66 splits into 011001 =
  // 25 = Z and 10, filled up to 100000 = 32 = g. The last pair reaches the alphabet's final
  // character, /.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe", "//4="},
  };
  for (const auto& [plain, encoded] : vectors) {
    const Bytes bytes(plain.begin(), plain.end());
    EXPECT_EQ(engine::Base64Encode(bytes), encoded);
    EXPECT_EQ(engine::Base64Decode(encoded), bytes) << encoded;
  }
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{256}}) {
    const Bytes part(all.begin(), all.begin() + static_cast<long>(n));
    EXPECT_EQ(engine::Base64Decode(engine::Base64Encode(part)), part);
  }
  // The photo's full path: texture -> PNG -> text -> PNG -> texture.
  const Texture photo = Pattern(20, 10);
  const auto png = engine::Base64Decode(engine::Base64Encode(EncodePng(photo)));
  ASSERT_TRUE(png.has_value());
  Texture back;
  EXPECT_EQ(DecodeImage(*png, back), "");
  EXPECT_EQ(back.pixels, photo.pixels);
}

// Decoding is strict: the length must be a multiple of 4, padding may stand only at the end, and
// whitespace and the URL alphabet's - and _ are refused. In Zh== the h is 33 = 100001, whose last
// four bits belong to no byte and must be 0; Zm9= fails likewise on two spare bits. Otherwise
// several texts would decode to the same bytes.
TEST(RenderBase64, RejectsInvalidText) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9v====", "Zh==", "Zm9=", "=Zg=", "Zm=v",
                          "Zm9-", "Zm9_", "Zg==Zg==", "Zm9v\xC3\xA9"}) {
    EXPECT_FALSE(engine::Base64Decode(bad).has_value()) << bad;
  }
}

TEST(RenderData, ComponentsAreLoadableByNameAndCheckTheirNames) {
  testing_support::Harness h;
  for (const char* type : {"SpriteRenderer", "MeshRenderer", "Light", "Camera", "RenderSettingsSetup"})
    EXPECT_NE(engine::Types().Find(type), nullptr) << type;

  auto& light = h.Add<engine::Light>("Sun");
  // Values go in through the field table rather than the member, so set does the parsing and
  // checking. It returns an empty string on success and the reason otherwise.
  const engine::FieldInfo* shadows = light.Type().Field("shadows");
  ASSERT_NE(shadows, nullptr);
  EXPECT_EQ(shadows->set(light, {false, {std::string("soft")}}), "");
  EXPECT_EQ(light.shadows, engine::LightShadows::Soft);
  EXPECT_NE(shadows->set(light, {false, {std::string("blurry")}}).find("unknown shadow type"), std::string::npos);
  EXPECT_EQ(light.shadows, engine::LightShadows::Soft) << "a refused value changes nothing";
  EXPECT_EQ(std::get<std::string>(shadows->get(light).items[0]), "soft");
  // "type" names the component in a scene file, so the light's kind has its own name.
  EXPECT_EQ(light.Type().Field("type"), nullptr);
  ASSERT_NE(light.Type().Field("lightType"), nullptr);
  EXPECT_EQ(light.Type().Field("lightType")->set(light, {false, {std::string("point")}}), "");
  EXPECT_EQ(light.type, engine::LightType::Point);

  auto& mesh = h.Add<engine::MeshRenderer>("Barrier");
  const engine::FieldInfo* primitive = mesh.Type().Field("primitive");
  EXPECT_EQ(primitive->set(mesh, {false, {std::string("cylinder")}}), "");
  EXPECT_EQ(mesh.primitive, engine::MeshPrimitive::Cylinder);
  EXPECT_NE(primitive->set(mesh, {false, {std::string("teapot")}}), "");
  EXPECT_NE(primitive->set(mesh, {false, {3}}), "") << "a number is not a primitive name";

  engine::Camera camera;
  // The viewport fraction shapes the result: 1280 * 0.5 = 640 over 720. A screen of 0 x 0 gives 1
  // in place of a division by zero, and an aspect set by hand wins over both screen and viewport.
  EXPECT_FLOAT_EQ(camera.Aspect(1280, 720), 1280.0f / 720.0f);
  camera.viewportWidth = 0.5f;
  EXPECT_FLOAT_EQ(camera.Aspect(1280, 720), 640.0f / 720.0f);
  EXPECT_FLOAT_EQ(camera.Aspect(0, 0), 1.0f);
  camera.aspect = 2;
  EXPECT_FLOAT_EQ(camera.Aspect(1280, 720), 2.0f);
}

TEST(RenderData, SceneSetupAppliesBeforeStartAndSettingsOutliveTheScene) {
  testing_support::Harness h;
  engine::Material& sky = h.Rt().GetAssets().Add<engine::Material>("DaySky");
  h.DefineScene("Level", [&](engine::Scene& scene) {
    auto& setup = scene.CreateObject("Look").Add<engine::RenderSettingsSetup>();
    setup.fog = true;
    setup.fogColor = engine::Color::Bytes(236, 236, 236, 255);
    setup.skybox = &sky;
  });
  h.DefineScene("Empty", [](engine::Scene&) {});
  h.Load("Level");
  engine::RenderSettings& settings = engine::RenderSettings::Of(h.Rt());
  EXPECT_TRUE(settings.fog) << "applied when the scene's objects wake";
  EXPECT_EQ(settings.skybox, &sky);

  // Changed while Level is loaded and read back after Empty, which has no setup of its own:
  // neither the material nor the ambient light may return to its earlier value.
  sky.SetFloat("_Exposure", 1.5f);
  settings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  h.Load("Empty");
  EXPECT_TRUE(settings.fog);
  EXPECT_EQ(settings.ambientLight, (engine::Color{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_FLOAT_EQ(h.Rt().GetAssets().Find<engine::Material>("DaySky")->GetFloat("_Exposure"), 1.5f);
}

// Only a material marked transparent blends: an opaque one draws solid whatever alpha its colour
// or its renderer's tint carries (the garage's colour table gives the body alphas of 0).
TEST(RenderData, OnlyTransparentMaterialsBlendByTheirAlpha) {
  engine::Material body, glass;
  glass.transparent = true;
  const engine::Color white{1, 1, 1, 1};
  struct Case {
    const char* what;
    const engine::Material* material;
    engine::Color materialColor, tint;
    engine::SurfacePass pass;
    engine::Color drawn;
  };
  // The drawn colour is material times tint, per channel. Opaque surfaces then get alpha 1,
  // whatever the product was; glass keeps 0.5 * 1 = 0.5, while 0.5 * 0 = 0 drops it from drawing
  // altogether. With no material the tint alone gives the colour, and its alpha is ignored too.
  const Case cases[] = {
      {"an opaque body painted with alpha 0",
       &body,
       engine::Color::Bytes(255, 0, 0, 0),
       white,
       engine::SurfacePass::Solid,
       {1, 0, 0, 1}},
      {"an opaque body tinted half see-through",
       &body,
       white,
       {0.5f, 1, 1, 0.5f},
       engine::SurfacePass::Solid,
       {0.5f, 1, 1, 1}},
      {"glass", &glass, {0.2f, 0.4f, 0.6f, 0.5f}, white, engine::SurfacePass::SeeThrough, {0.2f, 0.4f, 0.6f, 0.5f}},
      {"glass tinted to nothing",
       &glass,
       {0.2f, 0.4f, 0.6f, 0.5f},
       {1, 1, 1, 0},
       engine::SurfacePass::None,
       {0.2f, 0.4f, 0.6f, 0}},
      {"no material", nullptr, white, {0.1f, 0.2f, 0.3f, 0}, engine::SurfacePass::Solid, {0.1f, 0.2f, 0.3f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases share body and glass, so each sets its own colour first; otherwise the one before
    // would carry over. Casting const away is allowed because both objects were declared
    // non-const.
    if (c.material) const_cast<engine::Material*>(c.material)->SetMainColor(c.materialColor);
    const engine::Surface s = engine::SurfaceOf(c.material, c.tint);
    EXPECT_EQ(s.pass, c.pass);
    EXPECT_NEAR(s.color.r, c.drawn.r, 1e-6);
    EXPECT_NEAR(s.color.g, c.drawn.g, 1e-6);
    EXPECT_NEAR(s.color.b, c.drawn.b, 1e-6);
    EXPECT_NEAR(s.color.a, c.drawn.a, 1e-6);
  }
}

// A camera's picture is drawn at the 3D scene's fraction of its size, never below 8 pixels, and
// shapes the camera's view.
TEST(RenderData, RenderTargetsTakeTheQualitysScaleAndShapeTheirCamera) {
  engine::Texture mirror;
  mirror.width = 256;
  mirror.height = 128;
  mirror.renderTarget = true;
  struct Case {
    float scale;
    int width, height;
  };
  // 0.04 gives 10.24 by 5.12: the width becomes 10, and the height is raised to 8 on its own,
  // without keeping the shape. Scales of 0, 2 and NaN leave the picture at full size.
  for (const Case& c : {Case{1, 256, 128}, Case{0.5f, 128, 64}, Case{0.04f, 10, 8}, Case{0, 256, 128},
                        Case{2, 256, 128}, Case{std::nanf(""), 256, 128}}) {
    SCOPED_TRACE(c.scale);
    const engine::TargetSize size = engine::RenderTargetSize(mirror, c.scale);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  engine::Camera camera;
  camera.viewportX = 0.5f;
  camera.viewportWidth = 0.25f;
  camera.targetTexture = &mirror;
  EXPECT_FLOAT_EQ(camera.Aspect(1280, 720), 2.0f) << "the picture's shape, not the screen's";
  const auto whole = camera.ViewportOn(128, 64);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, (engine::Rect{0, 0, 128, 64})) << "the whole picture, whatever the viewport fractions";
  camera.targetTexture = nullptr;
  // With the texture gone the fractions count again: x is 0.5 * 1280 = 640 and the width 0.25 *
  // 1280 = 320.
  EXPECT_EQ(camera.ViewportOn(1280, 720), (engine::Rect{640, 0, 320, 720}));
  camera.viewportWidth = 0;
  EXPECT_FALSE(camera.ViewportOn(1280, 720).has_value());
}

// A camera that follows an interface rectangle (the minimap in its frame) draws exactly inside
// it on every screen shape, on the screen and on a scene target of half its size, and draws
// nothing while the rectangle is hidden.
TEST(RenderData, ViewportFollowsItsInterfaceRectangleAtEveryScreenShape) {
  testing_support::Harness h;
  h.Add<engine::Canvas>("HUD");  // 1280 x 720 reference, matched half by width, half by height
  auto& frame = h.Add<engine::UiRect>("HUD/Map");
  frame.anchorMin = frame.anchorMax = frame.pivot = {1, 1, 0};
  frame.anchoredPosition = {-16, -150, 0};
  frame.sizeDelta = {220, 220, 0};
  auto& view = h.Add<engine::UiRect>("HUD/Map/View");
  view.anchorMin = {0, 0, 0};
  view.anchorMax = {1, 1, 0};
  // The anchors stretch the view over the frame, and -16 takes 8 units off each side, leaving 204
  // x 204.
  view.sizeDelta = {-16, -16, 0};
  auto& camera = h.Add<engine::Camera>("MapCamera");
  camera.viewportRect = &view.Object();
  camera.viewportX = 0.8f;  // ignored while it follows the rectangle

  struct Case {
    int width, height;
  };
  for (const Case& c :
       {Case{1280, 720}, Case{1024, 768}, Case{2560, 1080}, Case{844, 390}, Case{900, 600}, Case{2560, 1440}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::UiSystem::Of(h.Rt()).SetScreenSize(c.width, c.height);
    // The canvas scale: matching half by width and half by height gives the geometric mean of the
    // two ratios. At 2560 x 1440 both are 2, so s = 2 and the view runs from 2560 - 456 = 2104 to
    // 2560 - 48 = 2512.
    const double s = std::sqrt(c.width / 1280.0 * c.height / 720.0);
    // The frame's right edge 16 units in, its top 150 down; the view 8 units inside it.
    const float x0 = std::round(static_cast<float>(c.width - 228 * s)),
                x1 = std::round(static_cast<float>(c.width - 24 * s));
    // y counts upward from the bottom edge, so distances from the top are taken off the height:
    // the view's top is 150 + 8 = 158 down and its bottom 158 + 204 = 362.
    const float y0 = std::round(static_cast<float>(c.height - 362 * s)),
                y1 = std::round(static_cast<float>(c.height - 158 * s));
    const auto onScreen = camera.ViewportOn(c.width, c.height);
    ASSERT_TRUE(onScreen.has_value());
    EXPECT_NEAR(onScreen->x, x0, 1);
    EXPECT_NEAR(onScreen->y, y0, 1);
    EXPECT_NEAR(onScreen->x + onScreen->width, x1, 1);
    EXPECT_NEAR(onScreen->y + onScreen->height, y1, 1);
    EXPECT_NEAR(onScreen->width, onScreen->height, 1) << "square, as its frame";
    // The rectangle is laid out for the full screen but asked for on a target of half the size, so
    // it has to be scaled, not copied.
    const auto half = camera.ViewportOn(c.width / 2, c.height / 2);
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(half->x, x0 / 2, 1);
    EXPECT_NEAR(half->y + half->height, y1 / 2, 1);
    EXPECT_NEAR(camera.Aspect(static_cast<float>(c.width), static_cast<float>(c.height)), 1.0f, 0.01f);
  }
  // The camera refers to the view, not the frame; hiding the parent must be enough.
  frame.Object().SetActive(false);
  EXPECT_FALSE(camera.ViewportOn(1280, 720).has_value()) << "a hidden frame shows no map";
}

// A plate keeps the box it worked out while nothing it is worked out from changes, and follows
// at once whatever does change: the model or the camera moving, a part turning, another model
// showing, a model's bounds, the camera's lens, the screen's size. At every step it stands
// where a plate that has never worked out a box stands.
TEST(RenderData, ScreenFollowKeepsItsBoxOnlyWhileNothingItFollowsChanges) {
  testing_support::Harness h;
  engine::UiSystem::Of(h.Rt()).SetScreenSize(1280, 720);
  h.Add<engine::Canvas>("HUD");
  auto& camera = h.Add<engine::Camera>("Camera");
  camera.Object().GetTransform().SetPosition({0, 1, -12});
  h.Make("Bus").GetTransform().SetPosition({0, 0, 0});
  h.Add<engine::MeshRenderer>("Bus/Body").Object().GetTransform().SetLocalScale({6, 2, 2});
  auto& wheel = h.Add<engine::MeshRenderer>("Bus/Wheel");
  wheel.Object().GetTransform().SetLocalPosition({3.2f, -1, 0});
  engine::Mesh tall;
  tall.boundsMin = {-2, -1, -1};
  tall.boundsMax = {2, 3, 1};
  auto& other = h.Add<engine::MeshRenderer>("Bus/Tall");
  other.mesh = &tall;
  other.Object().SetActive(false);

  // Every plate gets the same settings, so two plates must stand at the same place whenever both
  // know the current box. They differ only in how long they have existed.
  auto addPlate = [&](const std::string& path) -> engine::UiRect& {
    auto& rect = h.Add<engine::UiRect>(path);
    rect.pivot = {0.5f, 0, 0};
    rect.sizeDelta = {200, 40, 0};
    auto& follow = rect.Object().Add<engine::ScreenFollow>();
    follow.target = &h.Find("Bus");
    follow.camera = &camera;
    follow.point = {0.5f, 1, 0};
    follow.offset = {0, 10, 0};
    return rect;
  };
  engine::UiRect& plate = addPlate("HUD/Plate");
  h.Frames(2);
  const engine::Vec3 first = plate.anchoredPosition;

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // Changes pile up in this order and are not undone. The bounds step needs the model shown by the
  // step before it, since a hidden one would not alter the box. Some steps write straight to
  // fields such as boundsMax and fieldOfView and tell the plate nothing, so it must notice by
  // itself.
  const std::vector<Change> changes{
      {"the bus moves",
       [&] {
         h.Find("Bus").GetTransform().SetPosition({1.5f, 0.5f, 2});
       }},
      {"the camera moves",
       [&] {
         camera.Object().GetTransform().SetPosition({-1, 2, -14});
       }},
      {"the camera turns",
       [&] {
         camera.Object().GetTransform().SetEulerAngles({0, 4, 0});
       }},
      {"a part turns",
       [&] {
         wheel.Object().GetTransform().SetLocalEulerAngles({0, 0, 80});
       }},
      {"another model shows", [&] { other.Object().SetActive(true); }},
      {"the model's bounds grow",
       [&] {
         tall.boundsMax = {2, 5, 1};
       }},
      {"a part hides", [&] { wheel.SetEnabled(false); }},
      {"the lens widens", [&] { camera.fieldOfView = 75; }},
      {"the screen changes shape", [&] { engine::UiSystem::Of(h.Rt()).SetScreenSize(844, 390); }},
  };
  engine::Vec3 before = first;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].what);
    changes[i].make();
    // The old plate has to react in this frame; the new one is added afterwards and gets a frame
    // of its own to be placed. Nothing it follows changes in between, so the old plate must stay
    // right.
    h.Frame();
    engine::UiRect& fresh = addPlate("HUD/Fresh" + std::to_string(i));
    h.Frame();
    EXPECT_EQ(plate.anchoredPosition, fresh.anchoredPosition) << "where a plate that never kept a box stands";
    // Without this check, a change that had no effect on the box would let a stale plate pass.
    EXPECT_NE(plate.anchoredPosition, before) << "the plate followed";
    before = plate.anchoredPosition;
    fresh.Object().SetActive(false);
  }
}

}  // namespace
