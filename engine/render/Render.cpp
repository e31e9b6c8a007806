#include <array>
#include <memory>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

template <class E, std::size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return "?";
}

template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  return std::nullopt;
}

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

float Camera::Aspect(float screenWidth, float screenHeight) const {
  if (aspect > 0) return aspect;
  const float w = screenWidth * viewportWidth;
  const float h = screenHeight * viewportHeight;
  return (w > 0 && h > 0) ? w / h : 1.0f;
}

RenderSettings& RenderSettings::Of(Runtime& runtime) {
  if (RenderSettings* existing = runtime.Service<RenderSettings>()) return *existing;
  auto settings = std::make_shared<RenderSettings>();
  runtime.SetService(settings);
  return *settings;
}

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
