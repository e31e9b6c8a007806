/*
 * Draws the game's frames with OpenGL ES 3. After a successful Init, each Render walks the scenes
 * into lists of meshes, sprites, cameras and roads (Collect), then draws from those lists:
 * pictures for render textures, the sun's shadow map, the cameras' views and last the interface.
 * Programs, textures and shapes are mostly made on first use and cached, many under the address of
 * the engine object they came from. A pass gathers its instances into one stream, uploads it once
 * and draws it in batches. GL state carries over between passes, so their order and the state each
 * leaves behind matter.
 */
#include "backends/gles/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "backends/gles/Meshes.h"
#include "backends/gles/MipLevels.h"
#include "backends/gles/RendererImpl.h"
#include "backends/gles/Shaders.h"
#include "engine/content/MeshFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"
#include "packages/minimap/MapRoad.h"
#include "packages/minimap/MiniMap.h"

namespace backends::gles {

namespace {

// Low quality takes a third of these, 1000 streaks. A streak is two points of four floats, so the
// full set is 24,000 floats.
constexpr int kMaxRainStreaks = 3000;

// Returns a shader the caller must delete, or 0 with the driver's log in `error`. The log buffer
// starts zeroed, so it reads as an empty string even if the driver writes nothing.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Sphere test against the six planes of a view-projection matrix.
bool InFrustum(const Mat4& vp, engine::Vec3 c, float r) {
  // Each plane is the matrix's last row plus or minus one of the first three: plus for the lower
  // bound, minus for the upper. With i = 3 the row is 1 and the sign negative, which is the plane
  // w - y >= 0, the top of the view.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = (i % 2) ? -1.0f : 1.0f;
    const float a = vp.at(3, 0) + sign * vp.at(row, 0);
    const float b = vp.at(3, 1) + sign * vp.at(row, 1);
    const float cc = vp.at(3, 2) + sign * vp.at(row, 2);
    const float d = vp.at(3, 3) + sign * vp.at(row, 3);
    // Dividing by the normal's length turns the plane's value into a distance in world units,
    // which can be compared with the radius.
    const float len = std::sqrt(a * a + b * b + cc * cc);
    // A sphere is refused only when it lies wholly outside one plane. One just off a corner may
    // pass, which costs a draw but never drops a visible object. A plane without a normal is
    // skipped rather than divided by zero.
    if (len > 0 && (a * c.x + b * c.y + cc * c.z + d) / len < -r) return false;
  }
  return true;
}

// Columns 0 to 2 of a world matrix are the object's axes with its scale in their lengths; column 3
// is its position.
engine::Vec3 Column(const Mat4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }

// The defines go between the version line, which GLSL wants first, and the body. A sprite forces
// texturing on and shadows and per-pixel normals off, whatever the key says, so keys that differ
// only in those flags give the same source.
std::string LitSource(const char* body, const LitKey& key) {
  const bool textured = key.textured || key.sprite;
  return "#version 300 es\n#define SHADOW_TAPS " + std::to_string(key.sprite ? 0 : key.shadowTaps) + "\n#define FOG " +
         std::to_string(key.fog) + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n#define SPRITE " +
         (key.sprite ? "1" : "0") + "\n#define PIXEL_NORMALS " + (key.pixelNormals && !key.sprite ? "1" : "0") + "\n" +
         body;
}

// Writes 16 floats: the matrix's first three rows, then the colour. The fourth row is left out,
// being 0 0 0 1 for world matrices. The order must match the four vec4 attributes that
// DrawInstances points into the stream.
void AppendInstance(std::vector<float>& out, const Mat4& m, engine::Color c) {
  out.insert(out.end(), {m.at(0, 0), m.at(0, 1), m.at(0, 2), m.at(0, 3), m.at(1, 0), m.at(1, 1), m.at(1, 2), m.at(1, 3),
                         m.at(2, 0), m.at(2, 1), m.at(2, 2), m.at(2, 3), c.r, c.g, c.b, c.a});
}

// One vertex layout for every shape: position, normal, texture coordinate, then the instance's
// matrix rows and colour.
GpuMesh UploadMesh(const std::vector<float>& vertices, const std::vector<std::uint16_t>& indices) {
  // Built-in shapes and parts of mesh files both come through here with one stride, so their
  // vertex sizes have to agree.
  static_assert(kVertexFloats == engine::Mesh::kVertexFloats);
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The vertex array remembers its index buffer, so this bind has to happen while m.vao is bound,
  // and the array is unbound at the end so that later binds cannot change it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  // Of a vertex's floats, 0 to 2 are the position, 3 to 5 the normal and 6 to 7 the texture
  // coordinate; the offsets are in bytes.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  for (GLuint a = 3; a < 7; ++a) {  // per instance, pointed into the stream by each draw
    glEnableVertexAttribArray(a);
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  // Indices are 16 bits wide, so one shape can address at most 65,536 vertices.
  m.count = static_cast<GLsizei>(indices.size());
  glBindVertexArray(0);
  return m;
}

// Planes and quads are seen from both sides.
bool TwoSided(engine::MeshPrimitive primitive) {
  return primitive == engine::MeshPrimitive::Plane || primitive == engine::MeshPrimitive::Quad;
}

}  // namespace

// The names are matched exactly, in lower case, and are the ones QualityName gives back. None lets
// the caller word its own refusal.
std::optional<Quality> QualityFromName(std::string_view name) {
  if (name == "low") return Quality::Low;
  if (name == "medium") return Quality::Medium;
  if (name == "high") return Quality::High;
  return std::nullopt;
}

// Looks for the name anywhere in the driver's string, since drivers add versions and devices
// around it: "llvmpipe (LLVM ...)" gives Low. The match is case-sensitive, and an unknown name
// gives Medium.
Quality DefaultQuality(std::string_view rendererName) {
  for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (rendererName.find(software) != std::string_view::npos) return Quality::Low;
  return Quality::Medium;
}

// Cells of 50 m keep the error below the road's height above the ground at every screen shape
// tried; smaller ones gain little for four times the triangles.
float CellMetres(std::string_view rendererName) {
  // Zero turns the cutting off: PrimitiveShape then returns the plain shape.
  return rendererName.find("SwiftShader") != std::string_view::npos ? 50.0f : 0.0f;
}

std::string_view QualityName(Quality quality) {
  switch (quality) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
  }
  // Reached only by a value outside the enumeration.
  return "medium";
}

// The software rasteriser's cost grows with the pixels shaded; the interface keeps the window's
// own resolution whatever this is.
float QualityScale(Quality quality) { return quality == Quality::High ? 1.0f : 0.5f; }

// The scene's size in pixels for a window. The scale applies to each side, so the pixel count
// grows with its square: 1920x1080 at scale 1 with a budget of 518,400 pixels is four times over,
// the scale becomes 0.5, and the scene 960x540.
SceneSize SceneSizeFor(int width, int height, float scale, int maxScenePixels) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height) * scale * scale;
  // The budget lowers the scale no further than 0.25, or than the scale asked for when that is
  // smaller, so a very large window can still go over it. A budget of 0 or less sets no limit.
  if (maxScenePixels > 0 && pixels > maxScenePixels)
    scale = std::max(std::min(scale, 0.25f), static_cast<float>(scale * std::sqrt(maxScenePixels / pixels)));
  const auto side = [scale](int n) {
    // At least one pixel, as a tiny window would otherwise round to an empty target: 1 pixel at
    // 0.25 rounds to 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * scale)));
  };
  return {side(width), side(height)};
}

// Returns a linked program the caller owns, or 0 with the reason in `error`. Each failure path
// deletes what had been made up to then.
GLuint CompileProgram(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Compiles on the first call, so a run that never needs the program never pays for it. A failure
// is remembered: it is printed once, later calls return 0 without another attempt, and the callers
// then leave their drawing out.
GLuint LateProgram::Get() {
  if (program || failed) return program;
  std::string error;
  program = CompileProgram(vertex, fragment, error);
  failed = !program;
  if (failed) std::fprintf(stderr, "busline: renderer: %s\n", error.c_str());
  return program;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

// A scale that is zero, negative, infinite or not a number means the quality's own; the result is
// then held to 0.25..1. Medium with scale 0 gets 0.5, and a scale of 0.1 becomes 0.25. After a
// failure `ready` stays false and Render does nothing.
bool Renderer::Init(const RenderOptions& options, std::string& error) {
  impl_->options = options;
  const float scale = std::isfinite(options.scale) && options.scale > 0 ? options.scale : QualityScale(options.quality);
  impl_->options.scale = std::clamp(scale, 0.25f, 1.0f);
  impl_->ready = impl_->Init(error);
  return impl_->ready;
}

// The order is fixed: Collect refills the lists that the drawing reads, and the interface goes
// over the finished scene. Width and height are the window's in pixels; an empty window is
// skipped.
void Renderer::Render(engine::Runtime& runtime, const FrameExtras& extras, int width, int height) {
  if (!impl_->ready || width <= 0 || height <= 0) return;
  impl_->Collect(runtime);
  impl_->DrawScene(runtime, extras, width, height);
  impl_->DrawUi(runtime, extras, width, height);
}

// Copies the window's own framebuffer into `out`, top row first. Call it after the frame is drawn
// and before the buffers are swapped, since a swap may leave the back buffer undefined.
bool Renderer::ReadPixels(int width, int height, engine::Texture& out) const {
  if (width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // `out` is first written here, so a failed read leaves it as it was.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  out.width = width;
  out.height = height;
  out.pixels.resize(raw.size());
  for (int y = 0; y < height; ++y)  // GL's rows run bottom to top
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(height - 1 - y) * row],
                row);
  // Blending leaves arbitrary alphas in the framebuffer; the picture is made opaque.
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  // TextureFor compares revisions, so raising it has a changed picture uploaded again even when
  // its memory stayed in place.
  ++out.revision;
  return true;
}

// Makes what every frame needs, with the GL context already current. It stops at the first program
// that fails, and shadows that cannot be set up are switched off instead of failing the start.
bool Renderer::Impl::Init(std::string& error) {
  // The plainest lit variant, to learn early that the context can serve.
  LitKey plain;
  // DrawCamera sets the same flag at high quality, so the variant compiled here is one that
  // drawing can use.
  plain.pixelNormals = options.quality == Quality::High;
  if (!CompileLit(plain, error)) return false;
  skyProgram = CompileProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
  // Each program is compiled only if the one before it was, so `error` keeps the first failure and
  // the single test of presentProgram covers the chain.
  uiProgram = skyProgram ? CompileProgram(shaders::kUiVertex, shaders::kUiFragment, error) : 0;
  uiCoverageProgram = uiProgram ? CompileProgram(shaders::kUiVertex, shaders::kUiCoverageFragment, error) : 0;
  presentProgram = uiCoverageProgram ? CompileProgram(shaders::kPresentVertex, shaders::kPresentFragment, error) : 0;
  if (!presentProgram) return false;
  glUseProgram(presentProgram);
  glUniform1i(glGetUniformLocation(presentProgram, "uTex"), 0);
  presentRatio = glGetUniformLocation(presentProgram, "uRatio");

  glGenBuffers(1, &instanceVbo);
  // Every primitive is built once.
  for (int p = 0; p < 5; ++p) {
    // A primitive's place in `meshes` is its enum value. PrimitiveShape and the sprites use that
    // value directly as an index, so these must be the first shapes uploaded, in this order.
    const auto primitive = static_cast<engine::MeshPrimitive>(p);
    const MeshData data = BuildPrimitive(primitive);
    meshes.push_back(UploadMesh(data.vertices, data.indices));
    meshes.back().twoSided = TwoSided(primitive);
  }

  // One white pixel stands for "no picture". DrawCamera compares names with it to choose the
  // untextured program variant.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mip levels, and this texture has only one; without a
  // plain filter it would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The sun's shadow map.
  // Past 512 the software rasteriser pays for the map's size more than for what it holds.
  shadowSize = options.quality == Quality::High ? 2048 : options.quality == Quality::Medium ? 512 : 0;
  // From here on a shadowSize of 0 means no shadows: ShadowPass returns at once.
  if (shadowSize > 0) {
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Sampling then yields the result of comparing depths instead of the depth itself, and a
    // linear filter blends the results of neighbouring texels into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has only a depth attachment, so colour output is switched off for it.
    glDrawBuffers(1, &none);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) shadowSize = 0;  // draw without
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // The lit program's shadow sampler still needs a depth texture bound.
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  }

  // Rain: a pair of points per streak, seeded once.
  rainStreaks = options.quality == Quality::Low ? kMaxRainStreaks / 3 : kMaxRainStreaks;
  std::vector<float> seeds;
  seeds.reserve(static_cast<std::size_t>(rainStreaks) * 8);
  // A fixed seed gives the same streaks in every run. The generator relies on unsigned arithmetic
  // wrapping at 32 bits.
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a float
    // holds 24 bits exactly.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < rainStreaks; ++i) {
    const float x = next(), y = next(), z = next();
    // Both points of a streak carry the same seed; the fourth number, 0 or 1, tells its two ends
    // apart.
    seeds.insert(seeds.end(), {x, y, z, 0, x, y, z, 1});
  }
  glGenVertexArrays(1, &rainVao);
  glBindVertexArray(rainVao);
  glGenBuffers(1, &rainVbo);
  glBindBuffer(GL_ARRAY_BUFFER, rainVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(seeds.size() * sizeof(float)), seeds.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);

  // The sky's grid: rows close enough that the horizon's quick change of colour stays smooth.
  {
    // Nine by 33 corners make 297, well within 16-bit indices, and 256 cells of two triangles make
    // 1536 indices.
    constexpr int kColumns = 8, kRows = 32;
    std::vector<float> corners;
    std::vector<std::uint16_t> indices;
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c <= kColumns; ++c)
        corners.insert(corners.end(),
                       {-1.0f + 2.0f * static_cast<float>(c) / kColumns, -1.0f + 2.0f * static_cast<float>(r) / kRows});
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        // `i` is a cell's lower left corner and `up` the one above it, a row of nine further on:
        // row 1, column 2 gives 11 and 20.
        const auto i = static_cast<std::uint16_t>(r * (kColumns + 1) + c);
        const auto up = static_cast<std::uint16_t>(i + kColumns + 1);
        indices.insert(indices.end(), {i, static_cast<std::uint16_t>(i + 1), up, static_cast<std::uint16_t>(i + 1),
                                       static_cast<std::uint16_t>(up + 1), up});
      }
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(skyVao);
    glGenBuffers(1, &skyVbo);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    skyIndices = static_cast<GLsizei>(indices.size());
  }
  glGenVertexArrays(1, &flatVao);
  glBindVertexArray(flatVao);
  glGenBuffers(1, &flatVbo);
  // Only the layout is set here, seven floats a vertex: position, then colour. The vertex array
  // remembers the buffer, which DrawMiniMap refills later without setting the layout again.
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &uiVao);
  glBindVertexArray(uiVao);
  glGenBuffers(1, &uiVbo);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glEnableVertexAttribArray(0);
  // The offsets take UiVertex as floats in this order: two of position, two of texture coordinate,
  // four of colour. Changing that struct means changing these three pointers.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  for (GLuint program : {uiProgram, uiCoverageProgram}) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
  }
  uiScreen = glGetUniformLocation(uiProgram, "uScreen");
  uiCoverageScreen = glGetUniformLocation(uiCoverageProgram, "uScreen");
  // While it is bound, a sampler object's settings replace the texture's own. One texture can thus
  // be drawn with mip levels in the scene and with this plain linear filter elsewhere.
  glGenSamplers(1, &uiSampler);
  glSamplerParameteri(uiSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(uiSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL keeps an error until it is fetched, so this one check covers the calls above it.
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "setting up the renderer failed with GL error " + std::to_string(glError);
    return false;
  }
  return true;
}

// The GL name to draw a picture with, uploading it when it is new or has changed. No picture, or
// one that cannot be used, gives the white pixel, so callers always get something to bind. An
// upload binds the texture on the active unit; callers bind again when they draw.
GLuint Renderer::Impl::TextureFor(engine::Texture* texture, bool mipmapped) {
  if (!texture) return whiteTexture;
  // A render texture has no pixels of its own; its picture is the colour buffer that DrawTargets
  // draws into.
  if (texture->renderTarget) return TargetFor(*texture).color;
  // Decoded on its first draw; a picture that does not decode is drawn white, as any picture
  // without pixels, and told once (the content check reports the file too).
  if (texture->undecoded)
    if (const std::string why = engine::DecodePixels(*texture); !why.empty())
      std::fprintf(stderr, "busline: renderer: cannot use %s: %s\n", texture->source.c_str(), why.c_str());
  // The byte count must be exactly four per pixel, or the upload below would read past the
  // vector's end.
  const bool valid = texture->width > 0 && texture->height > 0 && texture->width <= 8192 && texture->height <= 8192 &&
                     texture->pixels.size() ==
                         static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
  if (!valid) return whiteTexture;
  // A picture not seen before gets an empty entry, whose name of 0 marks it as not uploaded.
  GpuTexture& entry = textures[texture];
  // The address, length and size reveal replaced pixels. Pixels edited in place show only through
  // the revision, so whoever edits them has to raise it.
  if (entry.name && entry.data == texture->pixels.data() && entry.size == texture->pixels.size() &&
      entry.width == texture->width && entry.height == texture->height && entry.revision == texture->revision) {
    if (mipmapped && !entry.mipmapped) {  // first drawn by the interface, now by the scene
      glBindTexture(GL_TEXTURE_2D, entry.name);
      // Level 0 is already on the GPU, so only the smaller levels are added. The filter changes
      // after them, because a mipmapping filter on an incomplete chain makes the texture unusable.
      UploadMipLevels(*texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      entry.mipmapped = true;
    }
    return entry.name;
  }
  // First use, or the picture changed: upload it (again).
  if (!entry.name) glGenTextures(1, &entry.name);
  glBindTexture(GL_TEXTURE_2D, entry.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels.data());
  if (mipmapped) UploadMipLevels(*texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  entry.data = texture->pixels.data();
  entry.size = texture->pixels.size();
  entry.width = texture->width;
  entry.height = texture->height;
  entry.revision = texture->revision;
  entry.mipmapped = mipmapped;
  return entry.name;
}

// Levels 1 and below of the bound texture, each halved from the one above it.
void Renderer::Impl::UploadMipLevels(const engine::Texture& texture) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t* above = texture.pixels.data();
  int width = texture.width, height = texture.height;
  const int count = MipCount(width, height);
  for (int level = 1; level < count; ++level) {
    // Two scratch buffers take turns, so a level is never written over the one it is halved from:
    // level 1 goes from the picture into buffer 1, level 2 from buffer 1 into buffer 0.
    MipLevel& next = mipScratch[level % 2];
    HalveInto(width, height, above, next);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, next.width, next.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 next.pixels.data());
    above = next.pixels.data();
    width = next.width;
    height = next.height;
  }
}

// Gives a render texture its framebuffer, made on first use and given new storage when the size
// changes. The GL names stay the same through a resize, but the old picture is lost.
GpuTarget& Renderer::Impl::TargetFor(const engine::Texture& texture) {
  const engine::TargetSize size = engine::RenderTargetSize(texture, options.scale);
  GpuTarget& t = targets[&texture];
  if (t.fbo && t.width == size.width && t.height == size.height) return t;
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glGenTextures(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  // The caller's framebuffer is put back at the end, because TextureFor can come here while a
  // camera is being drawn into another one.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  // Dark until its camera first draws, rather than whatever the memory held.
  glDisable(GL_SCISSOR_TEST);
  // The alpha cleared to 1 here lasts, since DrawTargets masks alpha writes out.
  glClearColor(0.1f, 0.1f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  t.width = size.width;
  t.height = size.height;
  return t;
}

// Compiles the variant for a key and looks up its uniforms. The entry is made before compiling and
// erased on failure, so UseLit never finds one without a program.
LitProgram* Renderer::Impl::CompileLit(const LitKey& key, std::string& error) {
  LitProgram& p = litPrograms[key.Bits()];
  if (p.program) return &p;
  p.program =
      CompileProgram(LitSource(shaders::kLitVertex, key).c_str(), LitSource(shaders::kLitFragment, key).c_str(), error);
  if (!p.program) {
    litPrograms.erase(key.Bits());
    return nullptr;
  }
  // A uniform that a variant's defines leave unused has location -1, which GL ignores when it is
  // set. One LitProgram layout and one set of calls therefore serve all variants.
  auto u = [&](const char* name) { return glGetUniformLocation(p.program, name); };
  p.viewProj = u("uViewProj");
  p.lightViewProj = u("uLightViewProj");
  p.tex = u("uTex");
  p.shadowMap = u("uShadowMap");
  p.ambient = u("uAmbient");
  p.sunDir = u("uSunDir");
  p.sunColor = u("uSunColor");
  p.camPos = u("uCamPos");
  p.camForward = u("uCamForward");
  p.fogColor = u("uFogColor");
  p.fog = u("uFog");
  p.shadowTexel = u("uShadowTexel");
  p.uvRect = u("uUvRect");
  glUseProgram(p.program);
  // The texture units are fixed once per program: 0 for the picture, 1 for the shadow map, as
  // DrawCamera binds them.
  glUniform1i(p.tex, 0);
  glUniform1i(p.shadowMap, 1);
  return &p;
}

// Makes the variant current, compiling it if need be, and loads the pass's shared values. Null
// means it does not compile, which is printed once per key; the caller then skips its batch.
const LitProgram* Renderer::Impl::UseLit(const LitKey& key) {
  auto it = litPrograms.find(key.Bits());
  LitProgram* p = it != litPrograms.end() ? &it->second : nullptr;
  if (!p) {
    std::string error;
    p = CompileLit(key, error);
    if (!p) {
      if (failedLit.insert(key.Bits()).second) std::fprintf(stderr, "busline: renderer: %s\n", error.c_str());
      return nullptr;
    }
  }
  glUseProgram(p->program);
  // Uniform values stay with their program, so a variant loads them only the first time a pass
  // uses it. DrawCamera starts a new pass number for each camera it lights.
  if (p->prepared != litFrame.pass) {
    const LitFrame& f = litFrame;
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, f.viewProj);
    glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, f.lightViewProj);
    glUniform3f(p->ambient, f.ambient.x, f.ambient.y, f.ambient.z);
    glUniform3f(p->sunDir, f.sunDir.x, f.sunDir.y, f.sunDir.z);
    glUniform3f(p->sunColor, f.sunColor.x, f.sunColor.y, f.sunColor.z);
    glUniform3f(p->camPos, f.camPos.x, f.camPos.y, f.camPos.z);
    glUniform3f(p->camForward, f.camForward.x, f.camForward.y, f.camForward.z);
    glUniform3f(p->fogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
    glUniform3f(p->fog, f.fog.x, f.fog.y, f.fog.z);
    glUniform1f(p->shadowTexel, f.shadowTexel);
    p->prepared = f.pass;
  }
  return p;
}

// Replaces the whole stream. Batches address it by instance number from its start, so a pass must
// append all its instances before this call and draw only after it.
void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // A fresh store each pass, so that the driver need not wait for the last pass's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
               GL_STREAM_DRAW);
}

// A mesh asset's part is uploaded the first time it is drawn; assets live for the run.
int Renderer::Impl::ShapeOf(const engine::Mesh::Part& part) {
  // The key is the part's address, so a mesh's list of parts must not be rebuilt or moved once it
  // has been drawn.
  auto it = partShapes.find(&part);
  if (it != partShapes.end()) return it->second;
  meshes.push_back(UploadMesh(part.vertices, part.indices));
  // Shapes are handed out as indices, not pointers, because `meshes` can reallocate as it grows.
  const int shape = static_cast<int>(meshes.size()) - 1;
  partShapes.emplace(&part, shape);
  return shape;
}

// Large boxes, planes and quads are drawn cut into cells where the rasteriser needs it (see
// CellMetres), whole powers of two of them along each axis so that a growing or shrinking object
// makes few shapes.
int Renderer::Impl::PrimitiveShape(engine::MeshPrimitive primitive, engine::Vec3 size) {
  const int p = static_cast<int>(primitive);
  const float cell = options.cellMetres;
  // Written as !(cell > 0) so that a value that is not a number also means no cutting.
  if ((primitive != engine::MeshPrimitive::Box && !TwoSided(primitive)) || !(cell > 0)) return p;
  std::array<int, 3> cells{1, 1, 1};
  const float lengths[3] = {size.x, size.y, size.z};
  // Doubles the count until a cell is no longer than `cell` or the count reaches kMaxCells. With
  // 50 m cells, a length of 120 m goes from 1 to 2 to 4, giving cells of 30 m.
  for (std::size_t i = 0; i < 3; ++i)
    while (cells[i] < kMaxCells && lengths[i] > cell * static_cast<float>(cells[i])) cells[i] *= 2;
  // Without this, a scale along the flat axis would add cells, and so extra shapes, that change
  // nothing.
  if (primitive == engine::MeshPrimitive::Plane) cells[1] = 1;  // flat across its own y
  if (primitive == engine::MeshPrimitive::Quad) cells[2] = 1;
  if (cells == std::array<int, 3>{1, 1, 1}) return p;
  // One lookup both finds and reserves: a new entry holds the uncut shape's index until the cut
  // one is uploaded and takes its place.
  const auto [it, fresh] = cutShapes.try_emplace({p, cells[0], cells[1], cells[2]}, p);
  if (fresh) {
    const MeshData data = BuildPrimitive(primitive, cells);
    meshes.push_back(UploadMesh(data.vertices, data.indices));
    meshes.back().twoSided = TwoSided(primitive);
    it->second = static_cast<int>(meshes.size()) - 1;
  }
  return it->second;
}

// Points the shape's per-instance attributes at the batch's run of the stream and draws it.
void Renderer::Impl::DrawInstances(int primitive, std::size_t first, std::size_t count) {
  const GpuMesh& mesh = meshes[static_cast<std::size_t>(primitive)];
  glBindVertexArray(mesh.vao);
  // An attribute pointer captures the buffer bound at that moment, so the instance stream has to
  // be bound before the loop.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // ES 3.0 has no draw call with a first instance, so the pointers themselves are moved to it. At
  // 16 floats an instance, first = 10 and a = 2 give float 168, byte 672.
  constexpr GLsizei stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 0; a < 4; ++a)
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>((first * kInstanceFloats + a * 4) * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
}

// Walks the active scene, then the objects kept across loads: world matrices, what draws, the
// cameras, the sun and the canvases, in scene order.
void Renderer::Impl::Collect(engine::Runtime& runtime) {
  // The lists hold pointers into the scenes and their assets, so they are rebuilt every frame and
  // must not be used after objects have been removed.
  items.clear();
  sprites.clear();
  cameras.clear();
  roads.clear();
  canvases.clear();
  shownTargets.clear();
  sun = {};
  // What each component is, by its class's table (one compare, where a chain of casts cost most
  // of this walk over the city's 2,400 components).
  static const engine::TypeInfo* const kMeshRenderer = &engine::TypeOf<engine::MeshRenderer>();
  static const engine::TypeInfo* const kSpriteRenderer = &engine::TypeOf<engine::SpriteRenderer>();
  static const engine::TypeInfo* const kCamera = &engine::TypeOf<engine::Camera>();
  static const engine::TypeInfo* const kLight = &engine::TypeOf<engine::Light>();
  static const engine::TypeInfo* const kMapRoad = &engine::TypeOf<packages::MapRoad>();
  static const engine::TypeInfo* const kCanvas = &engine::TypeOf<engine::Canvas>();
  static const engine::TypeInfo* const kRawImage = &engine::TypeOf<engine::RawImage>();
  struct Walker {
    Impl& self;
    void Visit(const engine::SceneObject& o, const Mat4& parent) {
      // Returning here leaves out the object's children too.
      if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
      const engine::Transform& t = o.GetTransform();
      const Mat4 world = parent * Trs(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
      for (const auto& c : o.Components()) {
        const engine::Behaviour* b = c.get();
        if (!b->Enabled()) continue;
        // Compares addresses, so only the exact class matches; a derived class with a table of its
        // own would not be drawn.
        const engine::TypeInfo* type = &b->Type();
        if (type == kMeshRenderer) {
          const auto* mr = static_cast<const engine::MeshRenderer*>(b);
          const engine::Vec3 sx = Column(world, 0), sy = Column(world, 1), sz = Column(world, 2);
          // The square root of the axes' squared lengths: the diagonal of a unit cube under this
          // matrix. Scales 2, 3 and 6 give 7.
          const float span = std::sqrt(engine::Dot(sx, sx) + engine::Dot(sy, sy) + engine::Dot(sz, sz));
          if (const engine::Mesh* mesh = mr->mesh) {
            // Read on its first draw, as pictures are; a model that does not read draws nothing
            // and is told once (the content check reports the file too).
            if (mesh->undecoded)
              if (const std::string why = engine::DecodeMeshParts(*mr->mesh); !why.empty())
                std::fprintf(stderr, "busline: renderer: cannot use %s: %s\n", mesh->source.c_str(), why.c_str());
            // Every part shares the model's bounding sphere.
            const engine::Vec3 lo = mesh->boundsMin, hi = mesh->boundsMax;
            const engine::Vec3 centre = world.Point((lo + hi) * 0.5f);
            const engine::Vec3 half = (hi - lo) * 0.5f;
            // The largest half side times `span` is at least the distance from the centre to a
            // corner of the box when the axes are at right angles, so the sphere may be larger
            // than needed but not too small.
            const float extent = std::max({std::abs(half.x), std::abs(half.y), std::abs(half.z)});
            const float radius = span * extent;
            for (const engine::Mesh::Part& part : mesh->parts) {
              // A negative slot turns into a huge index, fails the size check below, and so falls
              // back to the renderer's own material, as an empty slot does.
              const std::size_t slot = static_cast<std::size_t>(part.slot);
              const engine::Material* material =
                  slot < mr->materials.size() && mr->materials[slot] ? mr->materials[slot] : mr->material;
              // ShapeOf may upload to the GPU, so this walk needs the GL context as much as the
              // drawing does.
              self.items.push_back({world, self.ShapeOf(part), material, mr->PartColor(part), centre, radius,
                                    mr->castShadows && part.castsShadow});
            }
          } else {
            // The axes' lengths are the object's scale in the world, which decides how finely
            // PrimitiveShape cuts it. Half of `span` is the bounding radius: 3.5 for scales 2, 3
            // and 6.
            const engine::Vec3 size{engine::Length(sx), engine::Length(sy), engine::Length(sz)};
            self.items.push_back({world, self.PrimitiveShape(mr->primitive, size), mr->material, mr->color,
                                  Column(world, 3), 0.5f * span, mr->castShadows});
          }
        } else if (type == kSpriteRenderer) {
          const auto* sr = static_cast<const engine::SpriteRenderer*>(b);
          if (sr->sprite) self.sprites.push_back({world, sr->sprite, sr->color});
        } else if (type == kCamera) {
          const auto* cam = static_cast<const engine::Camera*>(b);
          // A MiniMap on the same object marks the camera as a map camera; the other passes test
          // that pointer to sort map views from scene views.
          self.cameras.push_back({cam, t.Position(), t.Rotation(), o.Get<packages::MiniMap>(), self.cameras.size()});
        } else if (type == kLight) {
          const auto* light = static_cast<const engine::Light*>(b);
          // The first enabled directional light in scene order is the sun; further ones are
          // ignored.
          if (light->type == engine::LightType::Directional && !self.sun.present) {
            self.sun.present = true;
            self.sun.direction = engine::Normalized(t.Forward());
            self.sun.color = light->color;
            self.sun.intensity = light->intensity;
            self.sun.shadows = light->shadows;
          }
        } else if (type == kMapRoad) {
          const auto* road = static_cast<const packages::MapRoad*>(b);
          RoadItem r{{}, road->width, road->color, road->layer, road->order};
          for (std::size_t i = 0; i < road->points.size(); ++i) r.points.push_back(world.Point(road->points[i]));
          self.roads.push_back(std::move(r));
        } else if (type == kCanvas) {
          self.canvases.push_back(static_cast<engine::Canvas*>(const_cast<engine::Behaviour*>(b)));
        } else if (type == kRawImage) {
          const auto* raw = static_cast<const engine::RawImage*>(b);
          // DrawTargets draws only the render textures noted here, so a camera whose picture no
          // enabled RawImage shows costs nothing.
          if (raw->texture && raw->texture->renderTarget) self.shownTargets.insert(raw->texture);
        }
      }
      for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(o.Child(i), world);
    }
  } walker{*this};
  for (engine::Scene* scene : {&runtime.ActiveScene(), &runtime.KeptScene()})
    for (std::size_t i = 0; i < scene->RootCount(); ++i) walker.Visit(scene->Root(i), Mat4{});
  // The sorts are stable, so equals keep scene order. Roads of a higher order come later and paint
  // over the others, as the map is drawn without a depth test.
  std::stable_sort(roads.begin(), roads.end(), [](const RoadItem& a, const RoadItem& b) { return a.order < b.order; });
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const CameraItem& a, const CameraItem& b) { return a.camera->depth < b.camera->depth; });
}

// Makes or resizes the offscreen target for a scaled scene. It leaves sceneFbo bound only when it
// had work to do, so the caller binds what it needs afterwards.
void Renderer::Impl::EnsureSceneTarget(int width, int height) {
  if (sceneFbo && sceneWidth == width && sceneHeight == height) return;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenTextures(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  sceneWidth = width;
  sceneHeight = height;
}

void Renderer::Impl::DrawTargets(engine::Runtime& runtime, const FrameExtras& extras) {
  // At low quality the pictures take turns, each drawn every other frame.
  const bool alternate = options.quality == Quality::Low;
  unsigned turn = 0;
  for (const CameraItem& cam : cameras) {
    const engine::Texture* texture = cam.camera->targetTexture;
    if (!texture || cam.miniMap || !shownTargets.count(texture)) continue;
    // With two pictures, frame 10 draws the first (10 is even) and not the second (11), and frame
    // 11 the other way round. At higher quality every picture is due and `turn` does not move.
    const bool due = !alternate || (frame + turn++) % 2 == 0;
    // Called even when the picture is not due, so that its target already exists at the right
    // size.
    GpuTarget& target = TargetFor(*texture);
    if (!due) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    // The picture stays opaque (its alpha as first cleared) whatever the scene's alphas, since
    // the interface blends it by them.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // Drawn without shadows: this runs before ShadowPass has made the frame's map.
    DrawCamera(runtime, cam, extras, target.width, target.height, false, Mat4{});
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  // DrawCamera leaves the scissor test on, and it would cut the clears that follow.
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::DrawScene(engine::Runtime& runtime, const FrameExtras& extras, int width, int height) {
  ++frame;
  // Before the scene, so that what shows these pictures shows this frame's.
  DrawTargets(runtime, extras);
  const SceneSize scene = SceneSizeFor(width, height, options.scale, options.maxScenePixels);
  const int targetW = scene.width, targetH = scene.height;
  // At full size the scene goes straight into the window's framebuffer, and the copy at the end is
  // skipped.
  const bool scaled = targetW != width || targetH != height;
  if (scaled) EnsureSceneTarget(targetW, targetH);
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo : 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, targetW, targetH);
  glClearColor(0, 0, 0, 1);
  // A clear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The sun's shadows follow the first camera that is not the map's.
  Mat4 lightViewProj;
  bool shadows = false;
  for (const CameraItem& cam : cameras)
    if (!cam.miniMap && !cam.camera->targetTexture) {
      // There is one shadow map a frame, placed for this camera; the other scene cameras are drawn
      // with the same map and matrix.
      shadows = ShadowPass(cam, lightViewProj);
      break;
    }
  // ShadowPass leaves its own framebuffer bound. The viewport needs no reset, as DrawCamera sets
  // one for each camera.
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo : 0);
  for (const CameraItem& cam : cameras)
    if (!cam.miniMap && !cam.camera->targetTexture)
      DrawCamera(runtime, cam, extras, targetW, targetH, shadows, lightViewProj);
  glDisable(GL_SCISSOR_TEST);

  if (scaled) {
    // Each scene pixel repeated: a filtered scale-up costs the software rasteriser a quarter more,
    // and the interface drawn over it keeps its own sharpness either way.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(presentProgram);
    // Scene pixels per window pixel along each axis, such as 640 / 1280 = 0.5.
    glUniform2f(presentRatio, static_cast<float>(targetW) / static_cast<float>(width),
                static_cast<float>(targetH) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glBindVertexArray(flatVao);  // no attribute is read
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
}

// Draws the map cameras directly into the window at its own resolution, so the map stays sharp
// when the scene is scaled down.
void Renderer::Impl::DrawInsets(engine::Runtime& runtime, const FrameExtras& extras, int width, int height) {
  bool any = false;
  for (const CameraItem& cam : cameras) {
    if (!cam.miniMap || cam.camera->targetTexture) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    DrawCamera(runtime, cam, extras, width, height, false, Mat4{});
    any = true;
  }
  if (any) glDisable(GL_SCISSOR_TEST);
}

// Draws the depth of the shadow casters as the sun sees them. On false, lightViewProj is untouched
// and the callers draw without shadows; on true, shadowFbo is left bound.
bool Renderer::Impl::ShadowPass(const CameraItem& cam, Mat4& lightViewProj) {
  if (shadowSize <= 0 || !sun.present || sun.shadows == engine::LightShadows::None || sun.intensity <= 0) return false;
  const GLuint shadow = shadowProgram.Get();
  if (!shadow) return false;
  const float reach = options.quality == Quality::High ? 45.0f : 32.0f;  // half the side of the shadowed square
  const engine::Vec3 forward = cam.rotation * engine::Vec3{0, 0, 1};
  // The square is centred ahead of the eye, 27 m at high quality and 19.2 m below, so that more of
  // it falls on what the camera sees.
  engine::Vec3 focus = cam.position + forward * (reach * 0.6f);
  // With a nearly vertical sun, Y would be almost parallel to the view direction and could not
  // serve as up, so Z does.
  const engine::Quat lightRot = engine::Quat::LookRotation(
      sun.direction, std::fabs(sun.direction.y) > 0.99f ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0});
  // Whole shadow-map texels only, so that shadows hold still while the camera moves.
  const engine::Vec3 lx = lightRot * engine::Vec3{1, 0, 0}, ly = lightRot * engine::Vec3{0, 1, 0};
  // At medium quality a texel is 64 / 512 = 0.125 m. A focus at 10.30 along an axis is floored to
  // 82 texels, 10.25, and so moved by -0.05.
  const float texel = 2 * reach / static_cast<float>(shadowSize);
  const float fx = std::floor(engine::Dot(focus, lx) / texel) * texel - engine::Dot(focus, lx);
  const float fy = std::floor(engine::Dot(focus, ly) / texel) * texel - engine::Dot(focus, ly);
  focus += lx * fx + ly * fy;
  const float depth = 200.0f;
  // The light's eye stands 100 m back from the focus and sees 200 m deep, so casters up to 100 m
  // before or behind the focus are covered.
  const Mat4 view = ViewOf(focus - sun.direction * (depth * 0.5f), lightRot);
  lightViewProj = Ortho(reach, reach, 0.0f, depth) * view;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that a lit surface does not shade
  // itself through rounding.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow);
  glUniformMatrix4fv(glGetUniformLocation(shadow, "uLightViewProj"), 1, GL_FALSE, lightViewProj.data());
  // One draw per shape: the casters in the light's view, grouped.
  instances.clear();
  // Collect has already uploaded this frame's shapes, so every item's shape index is below
  // meshes.size().
  std::vector<std::vector<const MeshItem*>> byShape(meshes.size());
  for (const MeshItem& item : items) {
    if (!item.castsShadow) continue;
    if (engine::SurfaceOf(item.material, item.color).pass != engine::SurfacePass::Solid) continue;  // glass casts none
    if (!InFrustum(lightViewProj, item.centre, item.radius)) continue;
    byShape[static_cast<std::size_t>(item.shape)].push_back(&item);
  }
  std::vector<std::size_t> first(byShape.size());
  for (std::size_t p = 0; p < byShape.size(); ++p) {
    // Counted in instances, not floats, as DrawInstances expects.
    first[p] = instances.size() / kInstanceFloats;
    for (const MeshItem* item : byShape[p]) AppendInstance(instances, item->model, {});
  }
  UploadInstances();
  for (std::size_t p = 0; p < byShape.size(); ++p)
    if (!byShape[p].empty()) DrawInstances(static_cast<int>(p), first[p], byShape[p].size());
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindTexture(GL_TEXTURE_2D, shadowDepth);
  // The filter follows the light's setting, so it is set each time the map is drawn.
  const GLint filter = sun.shadows == engine::LightShadows::Soft ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  return true;
}

// Draws one camera into the bound framebuffer: clear, opaque meshes and sprites, sky, see-through
// meshes, rain, each step relying on the depth left by those before. A map camera goes to
// DrawMiniMap instead. lightViewProj matters only when withShadows is true. The scissor test is
// still on at return.
void Renderer::Impl::DrawCamera(engine::Runtime& runtime, const CameraItem& cam, const FrameExtras& extras, int targetW,
                                int targetH, bool withShadows, const Mat4& lightViewProj) {
  const engine::Camera& c = *cam.camera;
  const std::optional<engine::Rect> viewport = c.ViewportOn(targetW, targetH);
  if (!viewport) return;
  const int vx = static_cast<int>(viewport->x), vy = static_cast<int>(viewport->y);
  const int vw = static_cast<int>(viewport->width), vh = static_cast<int>(viewport->height);
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  // A clear ignores the viewport but obeys the scissor, so this keeps a small camera from wiping
  // the rest of the target.
  glEnable(GL_SCISSOR_TEST);

  const float aspect = c.Aspect(static_cast<float>(targetW), static_cast<float>(targetH));
  // These limits keep Perspective's divisors away from zero: the near plane is positive, the far
  // one lies beyond it, and the half angle's tangent is finite and positive.
  const float nearZ = std::max(0.01f, c.nearClipPlane);
  const float farZ = std::max(nearZ + 0.1f, c.farClipPlane);
  const float fov = std::clamp(c.fieldOfView, 1.0f, 179.0f);
  const Mat4 view = ViewOf(cam.position, cam.rotation);
  const Mat4 projection = Perspective(fov, aspect, nearZ, farZ);
  const Mat4 viewProj = (c.mirrored ? MirroredX(projection) : projection) * view;
  const engine::RenderSettings& rs = engine::RenderSettings::Of(runtime);

  glDepthMask(GL_TRUE);
  const engine::Material* sky = cam.miniMap ? nullptr : rs.skybox;
  if (sky) {
    glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers the rest after the opaque meshes
  } else {
    const engine::Color bg = c.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  glEnable(GL_DEPTH_TEST);
  // Less-or-equal, so that the sky, drawn at the far plane, passes where the depth still has its
  // cleared value of 1.
  glDepthFunc(GL_LEQUAL);
  if (cam.miniMap) {
    DrawMiniMap(cam, viewProj);
    return;
  }

  // What every lit variant of this pass shares.
  const engine::Vec3 toSun = -sun.direction;
  const float k = sun.present ? sun.intensity : 0.0f;
  // A new number makes each lit program reload the shared values below on its next use.
  litFrame.pass += 1;
  // These are pointers to this call's matrices, not copies, so litFrame's matrices are valid only
  // until DrawCamera returns.
  litFrame.viewProj = viewProj.data();
  litFrame.lightViewProj = lightViewProj.data();
  litFrame.ambient = {rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b};
  litFrame.sunDir = toSun;
  litFrame.sunColor = {sun.color.r * k, sun.color.g * k, sun.color.b * k};
  litFrame.camPos = cam.position;
  litFrame.fogColor = {rs.fogColor.r, rs.fogColor.g, rs.fogColor.b};
  litFrame.camForward = cam.rotation * engine::Vec3{0, 0, 1};
  const float fogSpan = std::max(rs.fogEndDistance - rs.fogStartDistance, 0.0001f);
  // For linear fog, x times the distance plus y gives the share of the surface's own colour. Fog
  // from 50 to 250 gives -0.005 and 1.25, so 1 at 50 and 0 at 250.
  litFrame.fog = {-1.0f / fogSpan, rs.fogEndDistance / fogSpan, rs.fogDensity * 1.442695f};
  litFrame.shadowTexel = shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f;
  LitKey base;
  base.fog = !rs.fog                                      ? 0
             : rs.fogMode == engine::FogMode::Linear      ? 1
             : rs.fogMode == engine::FogMode::Exponential ? 2
                                                          : 3;
  // Soft shadows: nine filtered taps at high quality; below, one, softened by the filter's own
  // blend of four texels (four taps cost an eighth of the frame).
  const bool wide = sun.shadows == engine::LightShadows::Soft && options.quality == Quality::High;
  base.shadowTaps = !withShadows ? 0 : wide ? 9 : 1;
  base.pixelNormals = options.quality == Quality::High;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowDepth);
  // Back to unit 0, because TextureFor and the batches bind pictures on the active unit.
  glActiveTexture(GL_TEXTURE0);

  struct Draw {
    const MeshItem* item;
    engine::Color color;
    float distance;
  };
  std::vector<Draw> opaque, clear;
  opaque.reserve(items.size());
  // Meshes and sprites all count as layer 0 here: a camera whose mask lacks bit 0 draws neither.
  const bool allLayers = c.cullingMask == -1 || (c.cullingMask & 1);
  if (allLayers)
    for (const MeshItem& item : items) {
      if (!InFrustum(viewProj, item.centre, item.radius)) continue;
      const engine::Surface surface = engine::SurfaceOf(item.material, item.color);
      if (surface.pass == engine::SurfacePass::None) continue;
      (surface.pass == engine::SurfacePass::SeeThrough ? clear : opaque)
          .push_back({&item, surface.color, engine::Distance(item.centre, cam.position)});
    }
  // Near to far, so that hidden surfaces fail the depth test before they are shaded (the
  // software rasteriser of slow machines gains most from it).
  std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
  // Far to near, since blending needs what lies behind to be in place first.
  std::sort(clear.begin(), clear.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

  // The batches: opaque meshes grouped by what a draw shares, the groups in the order of their
  // nearest member and each group near to far, then the sprites grouped alike; see-through
  // meshes back to front, only neighbours that share everything drawn together.
  instances.clear();
  batches.clear();
  auto batchOf = [&](const Draw& d) {
    Batch b;
    b.key = base;
    b.primitive = d.item->shape;
    b.texture = TextureFor(d.item->material ? d.item->material->mainTexture : nullptr);
    b.key.textured = b.texture != whiteTexture;
    // A negative determinant means the object is mirrored, which turns its triangles' winding
    // round.
    b.mirrored = d.item->model.Det3() < 0;
    return b;
  };
  // Compares all that an instance cannot carry itself. Matrix and colour are per instance, so they
  // may differ within a batch.
  auto same = [](const Batch& a, const Batch& b) {
    return a.key.Bits() == b.key.Bits() && a.primitive == b.primitive && a.texture == b.texture &&
           a.mirrored == b.mirrored && a.uvRect == b.uvRect;
  };
  struct Solid {
    Batch batch;
    const Mat4* model;
    engine::Color color;
  };
  std::vector<Solid> solids;
  solids.reserve(opaque.size() + sprites.size());
  for (const Draw& d : opaque) solids.push_back({batchOf(d), &d.item->model, d.color});
  // Sprites cut out their see-through parts and write depth, so their order does not matter:
  // one draw for every sprite showing the same region of the same picture.
  if (allLayers)
    for (const SpriteItem& s : sprites) {
      const engine::Sprite& sp = *s.sprite;
      if (!InFrustum(viewProj, Column(s.model, 3), 1.0f)) continue;
      Batch b;
      b.key = base;
      b.key.sprite = true;
      // The Quad's enum value is also its index in `meshes`, as Init uploads the primitives in
      // that order.
      b.primitive = static_cast<int>(engine::MeshPrimitive::Quad);
      b.texture = TextureFor(sp.texture);
      // The sprite's region of its texture (the whole texture when it has no size).
      const float tw = sp.texture ? static_cast<float>(std::max(1, sp.texture->width)) : 1.0f;
      const float th = sp.texture ? static_cast<float>(std::max(1, sp.texture->height)) : 1.0f;
      // A fraction of the texture: 32x32 pixels at (64, 0) in a 128x64 picture become {0.5, 0,
      // 0.25, 0.5}.
      if (sp.w > 0 && sp.h > 0) b.uvRect = {sp.x / tw, sp.y / th, sp.w / tw, sp.h / th};
      solids.push_back({b, &s.model, s.color});
    }
  std::vector<std::vector<const Solid*>> groups;
  std::vector<Batch> heads;
  for (const Solid& solid : solids) {
    std::size_t g = 0;
    while (g < heads.size() && !same(heads[g], solid.batch)) ++g;
    // `heads` and `groups` grow together, so `g` indexes both. New groups go at the end, which
    // keeps them in the order their first members arrived.
    if (g == heads.size()) {
      heads.push_back(solid.batch);
      groups.emplace_back();
    }
    groups[g].push_back(&solid);
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    Batch b = heads[g];
    b.first = instances.size() / kInstanceFloats;
    b.count = groups[g].size();
    for (const Solid* solid : groups[g]) AppendInstance(instances, *solid->model, solid->color);
    batches.push_back(b);
  }
  // Batches before this mark are drawn without blending, those after it with blending.
  const std::size_t solidBatches = batches.size();
  for (const Draw& d : clear) {
    Batch b = batchOf(d);
    // A see-through mesh joins only the batch just before it, as any other merge would break the
    // back-to-front order. The size check keeps it out of the solid batches.
    if (batches.size() > solidBatches && same(batches.back(), b) &&
        batches.back().first + batches.back().count == instances.size() / kInstanceFloats) {
      ++batches.back().count;
    } else {
      b.first = instances.size() / kInstanceFloats;
      b.count = 1;
      batches.push_back(b);
    }
    AppendInstance(instances, d.item->model, d.color);
  }
  // After the last append, and before any batch is drawn from the stream.
  UploadInstances();

  auto drawBatches = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const Batch& b = batches[i];
      const LitProgram* p = UseLit(b.key);
      if (!p) continue;
      if (b.key.sprite) glUniform4f(p->uvRect, b.uvRect[0], b.uvRect[1], b.uvRect[2], b.uvRect[3]);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      // Front faces wind clockwise here. A mirrored object or a mirrored camera reverses that;
      // both together cancel out.
      glFrontFace(b.mirrored != c.mirrored ? GL_CCW : GL_CW);
      if (b.key.sprite || meshes[static_cast<std::size_t>(b.primitive)].twoSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      DrawInstances(b.primitive, b.first, b.count);
    }
    // Restored so that passes which do not set the winding find the usual one.
    glFrontFace(GL_CW);
  };
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  drawBatches(0, solidBatches);

  // The sky where nothing opaque is: at the far plane, behind everything drawn.
  if (sky) {
    // The sky is tested against depth but does not write it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    auto u = [&](const char* name) { return glGetUniformLocation(skyProgram, name); };
    const engine::Vec3 f = cam.rotation * engine::Vec3{0, 0, 1}, r = cam.rotation * engine::Vec3{1, 0, 0},
                       up = cam.rotation * engine::Vec3{0, 1, 0};
    // With the aspect, this gives the half width and half height of the view one unit ahead: 60
    // degrees at 16:9 give about 1.03 and 0.58.
    const float tanY = std::tan(fov * engine::kDegToRad * 0.5f);
    glUniform3f(u("uForward"), f.x, f.y, f.z);
    // Swaps left and right as MirroredX does for the meshes, so that the sky matches them in a
    // mirror.
    const float side = c.mirrored ? -1.0f : 1.0f;
    glUniform3f(u("uRight"), r.x * side, r.y * side, r.z * side);
    glUniform3f(u("uUp"), up.x, up.y, up.z);
    glUniform2f(u("uTan"), tanY * aspect, tanY);
    const engine::Color tint = sky->HasColor("_Color") ? sky->GetColor("_Color") : engine::Color{0.5f, 0.5f, 0.5f, 1};
    glUniform3f(u("uTint"), tint.r, tint.g, tint.b);
    glUniform1f(u("uExposure"), sky->HasFloat("_Exposure") ? sky->GetFloat("_Exposure") : 1.3f);
    glUniform1f(u("uThickness"), sky->HasFloat("_AtmosphereThickness") ? sky->GetFloat("_AtmosphereThickness") : 1.0f);
    glBindVertexArray(skyVao);
    glDrawElements(GL_TRIANGLES, skyIndices, GL_UNSIGNED_SHORT, nullptr);
    glDepthMask(GL_TRUE);
  }

  if (batches.size() > solidBatches) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are hidden by solid ones but write no depth, so one pane never cuts out
    // another.
    glDepthMask(GL_FALSE);
    drawBatches(solidBatches, batches.size());
    glDepthMask(GL_TRUE);
  }

  // Rain around the eye.
  const GLuint rain = extras.rain > 0.001f && rainStreaks > 0 ? rainProgram.Get() : 0;
  if (rain) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(rain);
    glUniformMatrix4fv(glGetUniformLocation(rain, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(glGetUniformLocation(rain, "uEye"), cam.position.x, cam.position.y, cam.position.z);
    // Wrapped to 1000 seconds while still a double, because a float loses the fine steps of time
    // as the value grows.
    glUniform1f(glGetUniformLocation(rain, "uTime"), static_cast<float>(std::fmod(extras.realTime, 1000.0)));
    glUniform1f(glGetUniformLocation(rain, "uBox"), 12.0f);
    glUniform4f(glGetUniformLocation(rain, "uColor"), 0.75f, 0.8f, 0.9f, 0.45f);
    glBindVertexArray(rainVao);
    // Heavier rain draws more of the fixed set: 0.5 of 3000 streaks is 1500, or 3000 points.
    const int count = static_cast<int>(static_cast<float>(rainStreaks) * engine::Clamp01(extras.rain));
    glDrawArrays(GL_LINES, 0, count * 2);
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Builds the map's triangles in world space on every call and draws them in one go. There is no
// depth test, so later triangles cover earlier ones: roads in sorted order, then the marker on
// top.
void Renderer::Impl::DrawMiniMap(const CameraItem& cam, const Mat4& viewProj) {
  std::vector<float> v;
  auto vertex = [&](engine::Vec3 p, engine::Color c) { v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
  for (const RoadItem& road : roads) {
    // The range is checked first, as shifting by a negative count or by 32 and more is undefined.
    // A mask of -1 becomes all ones and shows every valid layer.
    if (road.layer < 0 || road.layer >= 32 || !((static_cast<unsigned>(cam.camera->cullingMask) >> road.layer) & 1u))
      continue;
    // Written as i + 1 < size, so a road of no points or one draws nothing and the unsigned size
    // does not wrap.
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const engine::Vec3 a = road.points[i], b = road.points[i + 1];
      const engine::Vec3 along = engine::Normalized(b - a);
      // The level direction at right angles to the road, half its width long: heading along +Z at
      // 6 m wide, it is (3, 0, 0).
      const engine::Vec3 side = engine::Vec3{along.z, 0, -along.x} * (road.width * 0.5f);
      // Extend each piece by half the width so that corners close.
      const engine::Vec3 a0 = a - along * (road.width * 0.5f), b0 = b + along * (road.width * 0.5f);
      vertex(a0 - side, road.color);
      vertex(b0 - side, road.color);
      vertex(b0 + side, road.color);
      vertex(a0 - side, road.color);
      vertex(b0 + side, road.color);
      vertex(a0 + side, road.color);
    }
  }
  // The bus marker: an arrow at the target, pointing its way.
  if (const engine::SceneObject* target = cam.miniMap->target) {
    const engine::Vec3 p = target->GetTransform().Position() + engine::Vec3{0, 0.5f, 0};
    engine::Vec3 f = target->GetTransform().Forward();
    // Only the level part of the heading counts; a target facing straight up or down has none, and
    // the arrow then points along +Z.
    f = engine::Normalized({f.x, 0, f.z});
    if (engine::Length(f) < 0.5f) f = {0, 0, 1};
    const engine::Vec3 s{f.z, 0, -f.x};
    // The arrow grows with the map but not below 2: a map size of 100 gives 6, and 20 gives 2
    // instead of 1.2.
    const float size = std::max(2.0f, cam.miniMap->size * 0.06f);
    const engine::Color marker{1.0f, 0.85f, 0.1f, 1};
    vertex(p + f * size, marker);
    vertex(p - f * (size * 0.6f) + s * (size * 0.7f), marker);
    vertex(p - f * (size * 0.6f) - s * (size * 0.7f), marker);
  }
  // With nothing to draw, the program is not even compiled.
  const GLuint flat = v.empty() ? 0 : flatProgram.Get();
  if (!flat) return;
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(flat);
  glUniformMatrix4fv(glGetUniformLocation(flat, "uViewProj"), 1, GL_FALSE, viewProj.data());
  glBindVertexArray(flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  // Seven floats make one vertex, as `vertex` appends them and Init laid them out.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 7));
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace backends::gles
