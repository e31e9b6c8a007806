#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

// A shared surface description. Materials are assets of the run: whatever a scene sets on
// one stays there for every later scene.
class Material : public Asset {
public:
  static constexpr std::string_view kAssetType = "Material";
  std::string_view AssetType() const override { return kAssetType; }

  std::string shader = "standard";
  Texture* mainTexture = nullptr;
  // Only a transparent material blends with what lies behind it, by its colour's alpha; an
  // opaque one ignores the alpha (the body shader's colour table carries alphas of 0).
  bool transparent = false;

  // Named properties such as "_Color", "_Exposure", "_AtmosphereThickness".
  void SetColor(std::string_view property, Color c) { Put(colors_, property, c); }
  Color GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
  }
  bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
  void SetFloat(std::string_view property, float v) { Put(floats_, property, v); }
  float GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }

  const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

private:
  // Finds the property before making a key: some materials are written every frame.
  template <class V>
  static void Put(std::map<std::string, V, std::less<>>& map, std::string_view property, V value) {
    auto it = map.find(property);
    if (it != map.end())
      it->second = value;
    else
      map.emplace(std::string(property), value);
  }

  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

// How a surface is drawn: with the depth-sorted, blended see-through pass or the solid one, or
// not at all (a transparent surface with no alpha left).
enum class SurfacePass { Solid, SeeThrough, None };

struct Surface {
  SurfacePass pass = SurfacePass::Solid;
  Color color;  // the material's main colour times the tint; alpha 1 on a solid surface
};

// A renderer's surface for a mesh of this material (none: a plain white opaque one) tinted by
// `tint`, the renderer's own colour.
Surface SurfaceOf(const Material* material, Color tint);

}  // namespace engine
