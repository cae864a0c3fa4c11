#pragma once
// Draws a mesh at its node: a model from a glTF file, or a parametric primitive built from a
// few numbers. Data only; the desktop backend draws it, the headless one does not.

#include <filesystem>
#include <memory>

#include "platform/core/Asset.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Picture.h"

namespace el {

// A 3D model file (glTF 2.0, .gltf or .glb) under assets/.
class Model final : public Asset {
 public:
  static constexpr const char* kTypeName = "Model";
  const char* typeName() const override { return kTypeName; }
  std::string file;  // absolute path
};
std::unique_ptr<Asset> readModel(const std::filesystem::path& file, std::string& error);

// Primitives are centred on the node, their axis along the node's up (y) axis:
//   box       size = (width, height, depth)
//   cylinder  size.x = diameter, size.y = height (size.z unused); hollow when innerDiameter > 0
//   sphere    size.x = diameter
//   torus     size.x = diameter of the ring's centre line, size.y = thickness of the tube
//   cone      size.x = diameter of the base, size.y = height
enum class Primitive { None, Box, Cylinder, Sphere, Torus, Cone };
template <>
struct EnumNames<Primitive> {
  static constexpr std::string_view names[] = {"none",   "box",   "cylinder",
                                               "sphere", "torus", "cone"};
};

// Colour, optional texture and transparency of a surface, as a JSON asset or inline.
class Material final : public Asset {
 public:
  static constexpr const char* kTypeName = "Material";
  const char* typeName() const override { return kTypeName; }
  Color color = Color::white();
  Ref<Picture> texture;
  bool transparent = false;
  float metallic = 0, smoothness = 0.3f;
  void describe(Fields& f) override {
    f("color", color);
    f("texture", texture);
    f("transparent", transparent);
    f("metallic", metallic);
    f("smoothness", smoothness);
  }
};

class MeshRenderer final : public Renderer {
  EL_TYPE(MeshRenderer)

 public:
  Ref<Model> model;
  Primitive primitive = Primitive::None;
  Vec3 size{1, 1, 1};
  float innerDiameter = 0;
  int segments = 32;
  Ref<Material> material;  // when set, wins over the inline values below
  Color color = Color::white();
  bool transparent = false;

  void describe(Fields& f) override {
    f("model", model);
    f("primitive", primitive);
    f("size", size);
    f("innerDiameter", innerDiameter);
    f("segments", segments);
    f("material", material);
    f("color", color);
    f("transparent", transparent);
  }
  Color surfaceColor() const { return material ? material->color : color; }
  bool isTransparent() const {
    return material ? material->transparent : transparent || color.a < 1;
  }
  // Axis-aligned bounds in the node's local space (primitives only; models report their own).
  void localBounds(Vec3& min, Vec3& max) const;
};

}  // namespace el
