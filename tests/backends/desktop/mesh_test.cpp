// Parametric meshes: closed shapes with unit normals pointing away from the axis or the centre;
// a hollow cylinder has an inner wall that faces the hole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "backends/desktop/Meshes.h"

namespace el::desktop {
namespace {

// Builds shapes with buildPrimitive and loads model files with loadGltf, then checks the resulting
// MeshData through its position, normal and index accessors. The shape tests walk over the
// vertices and compare them with bounds and directions worked out from the requested size, so they
// hold for whatever vertex order the builder picks. The glTF test writes its own small model into
// a temporary folder, loads it and removes the folder. The last test covers a path that cannot be
// opened.
TEST(MeshTest, PrimitivesHaveUnitNormalsFacingOutAndFitTheirSize) {
  struct Case {
    Primitive p;
    Vec3 size;
    Vec3 half;  // expected bounds
  } cases[] = {{Primitive::Box, {2, 1, 4}, {1, 0.5f, 2}},
               {Primitive::Cylinder, {2, 3, 0}, {1, 1.5f, 1}},
               {Primitive::Sphere, {2, 0, 0}, {1, 1, 1}},
               {Primitive::Torus, {4, 1, 0}, {2.5f, 0.5f, 2.5f}},
               {Primitive::Cone, {2, 2, 0}, {1, 1, 1}}};
  // Sizes are full extents, so bounds are halves; the torus takes ring and tube diameters, 4 and
  // 1, and reaches 4 / 2 + 1 / 2 = 2.5 from its axis.
  for (auto& c : cases) {
    MeshData m = buildPrimitive(c.p, c.size, 0, 24);
    ASSERT_GT(m.indices.size(), 0u);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    Vec3 mx{};
    for (size_t i = 0; i < m.vertexCount(); ++i) {
      Vec3 p = m.position(i), n = m.normal(i);
      EXPECT_NEAR(n.length(), 1, 1e-4f);
      mx = {std::max(mx.x, std::fabs(p.x)), std::max(mx.y, std::fabs(p.y)),
            std::max(mx.z, std::fabs(p.z))};
      // Away from the shape's middle (torus: from its ring's centre line).
      Vec3 from =
          c.p == Primitive::Torus ? Vec3{p.x, 0, p.z}.normalized() * (c.size.x / 2) : Vec3{};
      // Measured from the axis at the vertex's own height, a flat cap's normal gives a dot product
      // of 0, which the small negative tolerance below lets pass.
      if (c.p == Primitive::Cylinder || c.p == Primitive::Cone) from = {0, p.y, 0};
      // A vertex on the reference point itself, such as a cap's centre, has no outward direction
      // to compare with.
      if ((p - from).length() > 1e-3f) {
        EXPECT_GT(dot(n, p - from), -1e-4f) << int(c.p) << " vertex " << i;
      }
    }
    EXPECT_NEAR(mx.x, c.half.x, 1e-4f) << int(c.p);
    EXPECT_NEAR(mx.y, c.half.y, 1e-4f) << int(c.p);
    EXPECT_NEAR(mx.z, c.half.z, 1e-4f) << int(c.p);
    for (auto ix : m.indices) EXPECT_LT(ix, m.vertexCount());
  }
}

TEST(MeshTest, AHollowCylinderHasAnInnerWallFacingTheHole) {
  MeshData m = buildPrimitive(Primitive::Cylinder, {2, 1, 0}, 1, 16);
  int inner = 0;
  for (size_t i = 0; i < m.vertexCount(); ++i) {
    Vec3 p = m.position(i), n = m.normal(i);
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    // The caps' rims share the radius 0.5, half the hole's diameter of 1, but their normals point
    // along y, so the second condition leaves only the wall.
    if (std::fabs(r - 0.5f) < 1e-4f && std::fabs(n.y) < 1e-4f) {
      ++inner;
      EXPECT_LT(dot(n, Vec3{p.x, 0, p.z}), 0);
    }
    EXPECT_GE(r, 0.5f - 1e-4f) << "nothing inside the hole";
  }
  // Without this count a cylinder with no inner wall would pass the loop unnoticed.
  EXPECT_GT(inner, 0);
}

TEST(MeshTest, AGltfTriangleWithItsNodeTransformAndColour) {
  // One triangle in a side-by-side buffer, moved by its node, without normals in the file.
  auto dir = std::filesystem::temp_directory_path() / "desktop_mesh_test";
  std::filesystem::create_directories(dir);
  const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The fourth index is padding: 36 bytes of positions and 8 of indices make the 44 the buffer
  // declares, while the accessor reads three.
  const std::uint16_t idx[4] = {0, 1, 2, 0};
  // The temporary stream closes at the end of the statement, so the data is on disk before
  // loadGltf reads it.
  std::ofstream(dir / "tri.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(pos), sizeof pos)
      .write(reinterpret_cast<const char*>(idx), sizeof idx);
  std::ofstream(dir / "tri.gltf")
      << R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0, "translation": [2, 0, 0]}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0, 1]}}],
    "buffers": [{"uri": "tri.bin", "byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
  std::vector<ModelPart> parts;
  std::string error;
  ASSERT_TRUE(loadGltf((dir / "tri.gltf").string(), parts, error)) << error;
  ASSERT_EQ(parts.size(), 1u);
  const MeshData& m = parts[0].mesh;
  ASSERT_EQ(m.vertexCount(), 3u);
  // x is 1 + 2 = 3, then negated; mirroring before the move would give 1.
  EXPECT_EQ(m.position(1), Vec3(-3, 0, 0)) << "moved by its node, then mirrored on x";
  EXPECT_NEAR(std::fabs(m.normal(0).z), 1, 1e-5f) << "a face normal where the file has none";
  EXPECT_EQ(parts[0].color, Color(1, 0.5f, 0, 1));
  std::filesystem::remove_all(dir);
}

TEST(MeshTest, ABrokenModelFileSaysWhy) {
  std::vector<ModelPart> parts;
  std::string error;
  EXPECT_FALSE(loadGltf("/nonexistent/model.gltf", parts, error));
  EXPECT_NE(error.find("/nonexistent/model.gltf"), std::string::npos);
}

}  // namespace
}  // namespace el::desktop
