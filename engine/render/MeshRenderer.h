#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/FieldProperty.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// In content: "box", "plane", "quad", "cylinder", "sphere".
enum class MeshPrimitive { Box, Plane, Quad, Cylinder, Sphere };

std::string_view MeshPrimitiveName(MeshPrimitive primitive);
std::optional<MeshPrimitive> MeshPrimitiveFromName(std::string_view name);

// A primitive shape drawn with a shared material, tinted by `color`. Data for the renderer: a
// unit shape centred on the object, sized by the object's scale. Ground slabs turn `castShadows`
// off: they darken nothing a player can see, and drawing them into the sun's map costs most of it.
// With a `mesh` it draws that model instead, at the object's scale: each part with the material in
// its slot of `materials`, or `material` where the list has none; `color` tints only the parts the
// model marks for it (a person's clothes, not the hair), its alpha the whole model.
class MeshRenderer : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "MeshRenderer";
  static void Describe(TypeBuilder<MeshRenderer>& t) {
    Property(
        t, "primitive", [](const MeshRenderer& m) { return std::string(MeshPrimitiveName(m.primitive)); },
        [](MeshRenderer& m, const std::string& name) -> std::string {
          auto v = MeshPrimitiveFromName(name);
          if (!v) return "unknown primitive \"" + name + "\"; expected box, plane, quad, cylinder or sphere";
          m.primitive = *v;
          return {};
        });
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("castShadows", &MeshRenderer::castShadows);
  }

  // The colour a part of `mesh` is drawn with, before its material's.
  Color PartColor(const Mesh::Part& part) const { return part.tinted ? color : Color{1, 1, 1, color.a}; }

  MeshPrimitive primitive = MeshPrimitive::Box;
  Mesh* mesh = nullptr;
  std::vector<Material*> materials;
  Material* material = nullptr;
  Color color;
  bool castShadows = true;
};

}  // namespace engine
