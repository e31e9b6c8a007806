#pragma once
// The renderer's private state, shared by the scene pass (GlesRenderer.cpp) and the interface
// pass (UiPass.cpp).
#include <GLES3/gl3.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gles/GlMath.h"
#include "backends/gles/GlesRenderer.h"
#include "backends/gles/MipLevels.h"
#include "backends/gles/Shaders.h"
#include "backends/gles/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace packages {
class MiniMap;
class MapRoad;
}  // namespace packages

namespace backends::gles {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  bool twoSided = false;  // planes and quads are seen from both sides
};

struct GpuTexture {
  GLuint name = 0;
  const void* data = nullptr;  // what was uploaded, to notice a replaced or changed picture
  std::size_t size = 0;
  int width = 0, height = 0;
  unsigned revision = 0;
  bool mipmapped = false;  // levels built on the first draw that samples it from afar (never for the interface)
};

// A camera's render target: its picture (sampled by the interface) and depth.
struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

// One variant of the lit program (see the sources) and its uniform locations.
struct LitProgram {
  GLuint program = 0;
  GLint viewProj, lightViewProj, tex, shadowMap, ambient, sunDir, sunColor, camPos, camForward, fogColor, fog,
      shadowTexel, uvRect;
  unsigned prepared = 0;  // the camera pass whose uniforms it holds
};

// Which variant: the bits of a lit program's definitions.
struct LitKey {
  int shadowTaps = 0;  // 0, 1, 4 or 9
  int fog = 0;         // 0 none, 1 linear, 2 exponential, 3 squared
  bool textured = false, sprite = false, pixelNormals = false;
  unsigned Bits() const {
    const unsigned taps = shadowTaps == 9 ? 3u : shadowTaps == 4 ? 2u : shadowTaps == 1 ? 1u : 0u;
    return taps | static_cast<unsigned>(fog) << 2 | (textured ? 16u : 0u) | (sprite ? 32u : 0u) |
           (pixelNormals ? 64u : 0u);
  }
};

// What every lit program of one camera pass is given.
struct LitFrame {
  unsigned pass = 0;
  const float* viewProj = nullptr;
  const float* lightViewProj = nullptr;
  engine::Vec3 ambient, sunDir, sunColor, camPos, camForward, fogColor;
  engine::Vec3 fog;  // as the lit program's uFog: see its source
  float shadowTexel = 0;
};

// A run of instances drawn with one call: same program, shape, texture and facing.
struct Batch {
  LitKey key;
  int primitive = 0;
  GLuint texture = 0;
  bool mirrored = false;
  std::size_t first = 0, count = 0;  // instances in the frame's stream
  std::array<float, 4> uvRect{0, 0, 1, 1};
};

inline constexpr int kInstanceFloats = 16;  // the model matrix's rows 0..2, then the colour

struct MeshItem {
  Mat4 model;
  int shape;  // index into `meshes`: the primitives first, then the parts of mesh assets
  const engine::Material* material;
  engine::Color color;
  engine::Vec3 centre;
  float radius;
  bool castsShadow;
};

struct SpriteItem {
  Mat4 model;
  const engine::Sprite* sprite;
  engine::Color color;
};

struct CameraItem {
  const engine::Camera* camera;
  engine::Vec3 position;
  engine::Quat rotation;
  const packages::MiniMap* miniMap;  // set on the minimap's camera
  std::size_t order;
};

struct RoadItem {
  std::vector<engine::Vec3> points;  // world
  float width;
  engine::Color color;
  int layer;
  int order;
};

struct SunLight {
  bool present = false;
  engine::Vec3 direction{0, -1, 0};  // the way the light travels
  engine::Color color;
  float intensity = 1;
  engine::LightShadows shadows = engine::LightShadows::None;
};

// How an interface quad samples its texture: a picture near its own size needs no mipmaps (and
// the software rasteriser's bilinear sampling costs half of trilinear); a much reduced one does.
enum class UiInk { Picture, ShrunkPicture, Coverage };

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// A program compiled when first drawn with; 0, told once, when it does not compile.
struct LateProgram {
  const char* vertex;
  const char* fragment;
  GLuint program = 0;
  bool failed = false;
  GLuint Get();
};

struct Renderer::Impl {
  RenderOptions options;
  bool ready = false;

  GLuint skyProgram = 0, uiProgram = 0, uiCoverageProgram = 0, presentProgram = 0;
  // What only some scenes or qualities draw, compiled on first use rather than before the first frame.
  LateProgram shadowProgram{shaders::kShadowVertex, shaders::kShadowFragment};
  LateProgram rainProgram{shaders::kRainVertex, shaders::kRainFragment};
  LateProgram flatProgram{shaders::kFlatVertex, shaders::kFlatFragment};
  GLint presentRatio = -1;
  std::map<unsigned, LitProgram> litPrograms;  // compiled on first use
  std::set<unsigned> failedLit;                // variants that would not compile, told once
  LitFrame litFrame;
  GLuint instanceVbo = 0;
  std::vector<float> instances;  // this pass's instance stream
  std::vector<Batch> batches;
  std::vector<GpuMesh> meshes;
  std::unordered_map<const engine::Mesh::Part*, int> partShapes;  // mesh asset parts uploaded so far
  int ShapeOf(const engine::Mesh::Part& part);
  std::map<std::array<int, 4>, int> cutShapes;  // primitive and cells along x, y, z: its shape
  // The shape that draws a primitive of these world sizes along its local axes.
  int PrimitiveShape(engine::MeshPrimitive primitive, engine::Vec3 size);
  GLuint whiteTexture = 0;
  std::unordered_map<const engine::Texture*, GpuTexture> textures;
  std::unordered_map<const engine::Texture*, GpuTarget> targets;
  unsigned long long frame = 0;

  GLuint shadowFbo = 0, shadowDepth = 0;
  int shadowSize = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // the colour a texture, the depth a renderbuffer
  int sceneWidth = 0, sceneHeight = 0;

  GLuint uiVao = 0, uiVbo = 0;
  std::vector<UiVertex> uiVertices;
  GLuint uiSampler = 0;  // bilinear, no mipmaps
  GLint uiScreen = -1, uiCoverageScreen = -1;
  GLuint uiBatchTexture = 0;
  UiInk uiBatchInk = UiInk::Picture;
  int screenWidth = 0, screenHeight = 0;
  Fonts fonts;
  struct LabelEnd {
    engine::Vec2 pen;  // after the last character, on its baseline
    float ascent, descent;
  };
  // Each label's glyphs as last laid out, kept while its text, place, font and size stay (most
  // labels change seldom); one a label drawn in the last few seconds.
  struct LaidOut {
    std::string text;
    engine::Rect rect;
    const FontAtlas* font = nullptr;
    engine::TextAlignment alignment{};
    std::vector<GlyphQuad> quads;
    engine::Vec2 end;
    unsigned long long frame = 0;  // last drawn
  };
  std::unordered_map<const void*, LaidOut> laidOut;
  const void* caretLabel = nullptr;  // the focused text field's label: the caret follows its end
  std::optional<LabelEnd> caretEnd;  // where that label ended this frame

  GLuint rainVao = 0, rainVbo = 0;
  int rainStreaks = 0;
  GLuint flatVao = 0, flatVbo = 0, skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLsizei skyIndices = 0;

  // This frame's scene.
  std::vector<MeshItem> items;
  std::vector<SpriteItem> sprites;
  std::vector<CameraItem> cameras;
  std::vector<RoadItem> roads;
  std::vector<engine::Canvas*> canvases;
  std::set<const engine::Texture*> shownTargets;  // render targets an active image shows
  SunLight sun;

  bool Init(std::string& error);
  void Collect(engine::Runtime& runtime);
  void DrawScene(engine::Runtime& runtime, const FrameExtras& extras, int width, int height);
  void DrawCamera(engine::Runtime& runtime, const CameraItem& cam, const FrameExtras& extras, int targetW, int targetH,
                  bool withShadows, const Mat4& lightViewProj);
  bool ShadowPass(const CameraItem& cam, Mat4& lightViewProj);
  void DrawMiniMap(const CameraItem& cam, const Mat4& viewProj);
  // The picture on the GPU. Mip levels only for what the 3D scene draws: building them costs the
  // most of start-up on a software rasteriser, and the interface draws its pictures near 1:1.
  GLuint TextureFor(engine::Texture* texture, bool mipmapped = true);
  void UploadMipLevels(const engine::Texture& texture);
  MipLevel mipScratch[2];  // levels being built, kept for the next picture
  GpuTarget& TargetFor(const engine::Texture& texture);
  // The cameras that draw into pictures the interface shows (the mirrors).
  void DrawTargets(engine::Runtime& runtime, const FrameExtras& extras);
  // Binds the variant, compiled on first use, with this camera pass's uniforms; null when it
  // cannot compile.
  const LitProgram* UseLit(const LitKey& key);
  LitProgram* CompileLit(const LitKey& key, std::string& error);
  void UploadInstances();
  void DrawInstances(int primitive, std::size_t first, std::size_t count);
  void EnsureSceneTarget(int width, int height);

  // The interface pass.
  void DrawUi(engine::Runtime& runtime, const FrameExtras& extras, int width, int height);
  void BeginUi(int width, int height);
  // The cameras that draw into a part of the screen over the interface (the minimap).
  void DrawInsets(engine::Runtime& runtime, const FrameExtras& extras, int width, int height);
  void UiQuad(const engine::Rect& r, engine::Color c, GLuint texture, UiInk ink, float s0, float t0, float s1, float t1,
              float angleDegrees = 0, engine::Vec2 pivot = {});
  void UiText(const std::string& fontFile, int pixelSize, std::string_view text, const engine::Rect& rect,
              engine::TextAlignment alignment, engine::Color color, const void* key = nullptr);
  void FlushUi();
  void DrawUiObject(const engine::SceneObject& object, const engine::Rect& rect, float scale);
  void DrawOverlay(const OverlayBox& box);
  void DrawCaret(engine::Runtime& runtime, const FrameExtras& extras);
  void DrawOpenDropDown(engine::Runtime& runtime);
};

GLuint CompileProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace backends::gles
