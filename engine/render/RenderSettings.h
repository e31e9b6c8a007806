#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/FieldProperty.h"
#include "engine/render/Material.h"

namespace engine {

class Runtime;

// In content: "linear" (between the start and end distances), "exponential",
// "exponentialSquared" (both by density).
enum class FogMode { Linear, Exponential, ExponentialSquared };

std::string_view FogModeName(FogMode mode);
std::optional<FogMode> FogModeFromName(std::string_view name);

// The look of the whole scene: fog, ambient light and sky material. One per run; the values
// stay as set across scene loads, so every scene that cares about them carries a
// RenderSettingsSetup with its own.
class RenderSettings {
public:
  static RenderSettings& Of(Runtime& runtime);

  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color ambientLight{0.21f, 0.23f, 0.26f, 1};
  Material* skybox = nullptr;  // the sky material; none draws the camera's background colour
};

// A scene's own render settings, applied when its object wakes (so before any Start of the
// scene's behaviours, which may then change them, as the level dressing does).
class RenderSettingsSetup : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "RenderSettingsSetup";
  static void Describe(TypeBuilder<RenderSettingsSetup>& t) {
    t.Field("fog", &RenderSettingsSetup::fog).Field("fogColor", &RenderSettingsSetup::fogColor);
    Property(
        t, "fogMode", [](const RenderSettingsSetup& s) { return std::string(FogModeName(s.fogMode)); },
        [](RenderSettingsSetup& s, const std::string& name) -> std::string {
          auto v = FogModeFromName(name);
          if (!v) return "unknown fog mode \"" + name + "\"; expected linear, exponential or exponentialSquared";
          s.fogMode = *v;
          return {};
        });
    t.Field("fogDensity", &RenderSettingsSetup::fogDensity)
        .Field("fogStartDistance", &RenderSettingsSetup::fogStartDistance)
        .Field("fogEndDistance", &RenderSettingsSetup::fogEndDistance)
        .Field("ambientLight", &RenderSettingsSetup::ambientLight)
        .Field("skybox", &RenderSettingsSetup::skybox);
  }

  void Awake() override;

  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color ambientLight{0.21f, 0.23f, 0.26f, 1};
  Material* skybox = nullptr;
};

}  // namespace engine
