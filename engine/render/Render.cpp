/*
 * Turns content names into render enums and back, works out where a camera draws and where a world
 * point lands, picks how a material is drawn, and holds the scene-wide settings. Name lookups in
 * both directions share one table per enum. Camera::WorldToScreen builds on ViewportOn for the
 * pixel rectangle and on Aspect for the shape, and both of those follow the same order: a target
 * texture before an interface frame before the viewport fractions. RenderSettings lives as a
 * service of the runtime, which RenderSettingsSetup overwrites when it wakes.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Scans the table in order. The returned view points at a string literal, so it stays valid after
// the call.
template <class E, std::size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  // Reached by an enum value that has no row in its table; callers get a printable text, not an
  // empty view.
  return "?";
}

// The match is exact and case-sensitive: "box" is found, "Box" gives nullopt, which the property
// setters turn into their error text.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  return std::nullopt;
}

// A new enum value needs a row here and a larger count. The setters' error texts list the names by
// hand and have to be extended too.
constexpr std::array<std::pair<LightType, std::string_view>, 2> kLightTypes{{
    {LightType::Directional, "directional"},
    {LightType::Point, "point"},
}};
constexpr std::array<std::pair<LightShadows, std::string_view>, 3> kShadows{{
    {LightShadows::None, "none"},
    {LightShadows::Hard, "hard"},
    {LightShadows::Soft, "soft"},
}};
constexpr std::array<std::pair<MeshPrimitive, std::string_view>, 5> kPrimitives{{
    {MeshPrimitive::Box, "box"},
    {MeshPrimitive::Plane, "plane"},
    {MeshPrimitive::Quad, "quad"},
    {MeshPrimitive::Cylinder, "cylinder"},
    {MeshPrimitive::Sphere, "sphere"},
}};
constexpr std::array<std::pair<FogMode, std::string_view>, 3> kFogModes{{
    {FogMode::Linear, "linear"},
    {FogMode::Exponential, "exponential"},
    {FogMode::ExponentialSquared, "exponentialSquared"},
}};

}  // namespace

std::string_view LightTypeName(LightType type) { return NameOf(kLightTypes, type); }
std::optional<LightType> LightTypeFromName(std::string_view name) { return ValueOf(kLightTypes, name); }
std::string_view LightShadowsName(LightShadows shadows) { return NameOf(kShadows, shadows); }
std::optional<LightShadows> LightShadowsFromName(std::string_view name) { return ValueOf(kShadows, name); }
std::string_view MeshPrimitiveName(MeshPrimitive primitive) { return NameOf(kPrimitives, primitive); }
std::optional<MeshPrimitive> MeshPrimitiveFromName(std::string_view name) { return ValueOf(kPrimitives, name); }
std::string_view FogModeName(FogMode mode) { return NameOf(kFogModes, mode); }
std::optional<FogMode> FogModeFromName(std::string_view name) { return ValueOf(kFogModes, name); }

// A positive `aspect` overrides everything else. Empty or negative sizes give 1, so WorldToScreen
// never divides by zero here.
float Camera::Aspect(float screenWidth, float screenHeight) const {
  if (aspect > 0) return aspect;
  if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
    return static_cast<float>(targetTexture->width) / static_cast<float>(targetTexture->height);
  if (viewportRect) {
    const Rect r = ScreenRectOf(*viewportRect);
    return (r.width > 0 && r.height > 0) ? r.width / r.height : 1.0f;
  }
  const float w = screenWidth * viewportWidth;
  const float h = screenHeight * viewportHeight;
  return (w > 0 && h > 0) ? w / h : 1.0f;
}

Surface SurfaceOf(const Material* material, Color tint) {
  const Color base = material && material->HasColor("_Color") ? material->color() : Color{};
  Surface s{SurfacePass::Solid, {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a}};
  if (!material || !material->transparent) {
    s.color.a = 1;
    return s;
  }
  // Practically invisible surfaces get no pass, so nothing has to be blended for them.
  s.pass = s.color.a <= 0.001f ? SurfacePass::None : SurfacePass::SeeThrough;
  return s;
}

// The scale can only shrink: zero, negative, non-finite or larger values count as 1. Sides are
// limited to 4096 before scaling, so 8192 at 0.5 gives 2048, while 10 at 0.5 rounds to 5 and is
// raised to 8.
TargetSize RenderTargetSize(const Texture& target, float scale) {
  const float s = std::isfinite(scale) && scale > 0 ? std::min(scale, 1.0f) : 1.0f;
  auto side = [&](int full) { return std::max(8, static_cast<int>(std::lround(static_cast<float>(full) * s))); };
  return {side(std::clamp(target.width, 1, 4096)), side(std::clamp(target.height, 1, 4096))};
}

// Gives the camera's rectangle in whole target pixels, or nothing when there is no area to draw.
std::optional<Rect> Camera::ViewportOn(int targetWidth, int targetHeight) const {
  const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  if (targetTexture) return Rect{0, 0, w, h};
  if (!viewportRect) {
    const float x = std::round(Clamp01(viewportX) * w), y = std::round(Clamp01(viewportY) * h);
    // The size is cut at the target's far edge: on a width of 1000, a start of 0.75 and a width of
    // 0.5 give x 750 and 250 pixels, not 500.
    const float vw = std::min(w - x, std::round(Clamp01(viewportWidth) * w));
    const float vh = std::min(h - y, std::round(Clamp01(viewportHeight) * h));
    if (vw <= 0 || vh <= 0) return std::nullopt;
    return Rect{x, y, vw, vh};
  }
  // The frame's place on the interface's screen, carried over to the target's pixels.
  if (!viewportRect->ActiveInHierarchy()) return std::nullopt;
  const Rect screen = UiSystem::Of(viewportRect->GetRuntime()).ScreenRect();
  if (screen.width <= 0 || screen.height <= 0) return std::nullopt;
  const Rect r = ScreenRectOf(*viewportRect);
  const float sx = w / screen.width, sy = h / screen.height;
  // Edges are rounded, not sizes, so two frames sharing an edge meet on the same pixel. At scale
  // 1, a frame from 10.4 to 20.6 becomes 10 to 21.
  const float x0 = std::clamp(std::round((r.x - screen.x) * sx), 0.0f, w);
  const float y0 = std::clamp(std::round((r.y - screen.y) * sy), 0.0f, h);
  const float x1 = std::clamp(std::round((r.x + r.width - screen.x) * sx), 0.0f, w);
  const float y1 = std::clamp(std::round((r.y + r.height - screen.y) * sy), 0.0f, h);
  if (x1 - x0 < 1 || y1 - y0 < 1) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Projects through the viewport. With a 90 degree field of view, aspect 2 and a 200 x 100 viewport
// at the origin, the view point (1, 0, 2) gives x 0.25 and y 0, so pixel (125, 50). Points beside
// the viewport still get a position outside it.
std::optional<Vec2> Camera::WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const {
  const std::optional<Rect> viewport = ViewportOn(screenWidth, screenHeight);
  if (!viewport) return std::nullopt;
  const Transform& t = Object().GetTransform();
  const Vec3 view = t.Rotation().Inverse() * (world - t.Position());  // the camera looks along +z
  // The floor of 0.01 keeps the division by view.z away from zero even when the near plane is set
  // to 0.
  if (view.z < std::max(0.01f, nearClipPlane)) return std::nullopt;
  const float f = 1.0f / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad * 0.5f);
  float x = f / Aspect(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) * view.x / view.z;
  if (mirrored) x = -x;
  const float y = f * view.y / view.z;
  return Vec2{viewport->x + (x + 1) / 2 * viewport->width, viewport->y + (y + 1) / 2 * viewport->height};
}

// Creates the settings with their defaults on first use; later calls return the same object.
RenderSettings& RenderSettings::Of(Runtime& runtime) {
  if (RenderSettings* existing = runtime.Service<RenderSettings>()) return *existing;
  auto settings = std::make_shared<RenderSettings>();
  runtime.SetService(settings);
  return *settings;
}

// Copies field by field, so a setting added to both classes must be added here as well.
void RenderSettingsSetup::Awake() {
  RenderSettings& s = RenderSettings::Of(GetRuntime());
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogMode = fogMode;
  s.fogDensity = fogDensity;
  s.fogStartDistance = fogStartDistance;
  s.fogEndDistance = fogEndDistance;
  s.ambientLight = ambientLight;
  s.skybox = skybox;
}

}  // namespace engine
