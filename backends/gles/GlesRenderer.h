#pragma once
// The OpenGL ES 3.0 renderer (the subset WebGL 2 also has): draws a run's scene data — the
// cameras in depth order with the sky, lit meshes, sprites, fog, sun shadows and rain — then
// every canvas of the user interface and the overlays the window adds on top.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {
class Runtime;
}

namespace backends::gles {

// For slow machines: low has no shadows; medium has narrow-edged shadows from a small map; both
// draw the 3D scene at half the window's resolution. High has the full resolution and large,
// soft shadow maps.
enum class Quality { Low, Medium, High };
std::optional<Quality> QualityFromName(std::string_view name);
// The quality a run starts at when none is asked for, by the context's GL_RENDERER: low on a
// software rasteriser (a machine without a graphics chip keeps its 60 frames a second), medium
// on a graphics chip.
Quality DefaultQuality(std::string_view rendererName);
std::string_view QualityName(Quality quality);
float QualityScale(Quality quality);

// How long the cells are that large boxes, planes and quads are cut into, by the context's
// GL_RENDERER; 0: drawn whole. Chromium's software rasteriser (SwiftShader, what a browser without
// a usable GPU draws with) works out depth across a clipped triangle from the triangle's own
// corners, rounded to a sixteenth of a pixel: a corner far behind the eye lands near the horizon,
// and over the whole 1200 m ground the depth near the bus came out wrong by more than the 3 cm the
// road lies above it, so the lawn showed through the road. Other rasterisers clip first and need
// no cells (they would cost Mesa's software rasteriser a sixth of its frame).
float CellMetres(std::string_view rendererName);

// What a software rasteriser in a browser draws the 3D scene with at most: a landscape phone's
// scene (844 x 390 at half size). A tablet's or a desktop's larger window then costs it no more
// per frame than the phone does; its scene is softer, its interface as sharp.
constexpr int kSoftwareScenePixels = 422 * 195;

struct RenderOptions {
  Quality quality = Quality::Medium;
  float scale = 0;         // the 3D scene renders at this fraction of the window and is scaled up; 0: the quality's own
  float cellMetres = 0;    // see CellMetres
  int maxScenePixels = 0;  // the 3D scene draws at most this many pixels, the window's shape kept; 0: no cap
};

// The size in pixels the 3D scene is drawn at for a window: `scale` of each side, smaller still
// when that has more than `maxScenePixels` (0: no cap), but never under a quarter of a side.
struct SceneSize {
  int width = 0;
  int height = 0;
};
SceneSize SceneSizeFor(int width, int height, float scale, int maxScenePixels);

// A labelled box drawn over everything (an advertisement placeholder), in window pixels with the
// origin at the bottom left.
struct OverlayBox {
  engine::Rect rect;
  engine::Color fill{0.1f, 0.1f, 0.1f, 0.85f};
  engine::Color border{1, 1, 1, 1};
  std::string label;
  std::string detail;  // a second, smaller line
};

// What the window adds to a frame beyond the scene's own data.
struct FrameExtras {
  float rain = 0;  // 0 dry .. 1 the heaviest rain
  std::vector<OverlayBox> overlays;
  double realTime = 0;  // seconds, for the caret's blink and the rain's fall
};

class Renderer {
public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL ES 3.0 context. False, with the reason, when the context cannot serve.
  bool Init(const RenderOptions& options, std::string& error);
  // One frame into the default framebuffer of this size in pixels.
  void Render(engine::Runtime& runtime, const FrameExtras& extras, int width, int height);
  // The default framebuffer's pixels as a texture (rows top to bottom), for screenshots.
  bool ReadPixels(int width, int height, engine::Texture& out) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backends::gles
