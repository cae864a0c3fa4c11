#pragma once
// Triangle meshes on the CPU: the parametric primitives of MeshRenderer and the parts of a glTF
// model (its node transforms baked in), ready for upload. No GL here, so tests can check them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace el::desktop {

// Interleaved position (3), normal (3), texture coordinate (2).
struct MeshData {
  static constexpr int kStride = 8;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  size_t vertexCount() const { return vertices.size() / kStride; }
  Vec3 position(size_t i) const {
    return {vertices[i * 8], vertices[i * 8 + 1], vertices[i * 8 + 2]};
  }
  Vec3 normal(size_t i) const {
    return {vertices[i * 8 + 3], vertices[i * 8 + 4], vertices[i * 8 + 5]};
  }
};

// Primitives are centred on the origin with their axis along +y (sizes as in MeshRenderer.h).
MeshData buildPrimitive(Primitive p, Vec3 size, float innerDiameter, int segments);

struct ModelPart {
  MeshData mesh;
  Color color = Color::white();
  std::vector<std::uint8_t> rgba;  // the base colour picture, if any
  int textureWidth = 0, textureHeight = 0;
  bool transparent = false;
};

// Reads a .gltf or .glb file (embedded or side-by-side buffers) into parts in the model's space,
// mirrored on x into the runtime's left-handed axes. False with the reason in `error`.
bool loadGltf(const std::string& file, std::vector<ModelPart>& parts, std::string& error);

}  // namespace el::desktop
