#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/FieldProperty.h"

namespace engine {

enum class LightType { Directional, Point };
// In content: "none", "hard", "soft".
enum class LightShadows { None, Hard, Soft };

std::string_view LightTypeName(LightType type);
std::optional<LightType> LightTypeFromName(std::string_view name);
std::string_view LightShadowsName(LightShadows shadows);
std::optional<LightShadows> LightShadowsFromName(std::string_view name);

// A light of the scene: the sun, a street lamp. Data for the renderer. Its kind is "lightType"
// in content, since "type" names the component.
class Light : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "Light";
  static void Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("range", &Light::range);
    Property(
        t, "lightType", [](const Light& l) { return std::string(LightTypeName(l.type)); },
        [](Light& l, const std::string& name) -> std::string {
          auto v = LightTypeFromName(name);
          if (!v) return "unknown light type \"" + name + "\"; expected directional or point";
          l.type = *v;
          return {};
        });
    Property(
        t, "shadows", [](const Light& l) { return std::string(LightShadowsName(l.shadows)); },
        [](Light& l, const std::string& name) -> std::string {
          auto v = LightShadowsFromName(name);
          if (!v) return "unknown shadow type \"" + name + "\"; expected none, hard or soft";
          l.shadows = *v;
          return {};
        });
  }

  LightType type = LightType::Directional;
  Color color;
  float intensity = 1;
  float range = 10;  // point lights, in scene units
  LightShadows shadows = LightShadows::None;
};

}  // namespace engine
