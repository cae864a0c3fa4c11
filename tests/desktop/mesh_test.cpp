// Parametric meshes: closed shapes with unit normals pointing away from the axis or the centre;
// a hollow cylinder has an inner wall that faces the hole.

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/Meshes.h"

namespace el::desktop {
namespace {

TEST(MeshTest, PrimitivesHaveUnitNormalsFacingOutAndFitTheirSize) {
  struct Case {
    Primitive p;
    Vec3 size;
    // Worked for the torus: size {4, 1} is a ring of radius 2 with a tube of radius 0.5, so it
    // reaches 2 + 0.5 = 2.5 along x and z and 0.5 along y.
    Vec3 half;  // expected bounds
  } cases[] = {{Primitive::Box, {2, 1, 4}, {1, 0.5f, 2}},
               {Primitive::Cylinder, {2, 3, 0}, {1, 1.5f, 1}},
               {Primitive::Sphere, {2, 0, 0}, {1, 1, 1}},
               {Primitive::Torus, {4, 1, 0}, {2.5f, 0.5f, 2.5f}},
               {Primitive::Cone, {2, 2, 0}, {1, 1, 1}}};
  for (auto& c : cases) {
    MeshData m = buildPrimitive(c.p, c.size, 0, 24);
    ASSERT_GT(m.indices.size(), 0u);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    Vec3 mx{};
    for (size_t i = 0; i < m.vertexCount(); ++i) {
      Vec3 p = m.position(i), n = m.normal(i);
      EXPECT_NEAR(n.length(), 1, 1e-4f);
      mx = {std::max(mx.x, std::fabs(p.x)), std::max(mx.y, std::fabs(p.y)), std::max(mx.z, std::fabs(p.z))};
      // Away from the shape's middle (torus: from its ring's centre line).
      Vec3 from = c.p == Primitive::Torus ? Vec3{p.x, 0, p.z}.normalized() * (c.size.x / 2) : Vec3{};
      // The round shapes are measured from the axis at the vertex's own height. On a flat end the
      // normal is then at right angles to that offset and the product is 0, which the small
      // negative tolerance below lets through.
      if (c.p == Primitive::Cylinder || c.p == Primitive::Cone) from = {0, p.y, 0};
      // A vertex at the reference point itself has no outward direction to compare with.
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
    // The rims of the flat ends also lie at radius 0.5, but their normals point up or down. The
    // test on n.y leaves just the wall.
    if (std::fabs(r - 0.5f) < 1e-4f && std::fabs(n.y) < 1e-4f) {
      ++inner;
      EXPECT_LT(dot(n, Vec3{p.x, 0, p.z}), 0);
    }
    EXPECT_GE(r, 0.5f - 1e-4f) << "nothing inside the hole";
  }
  // Shows that the wall was found at all, as the check in the loop runs only for its vertices.
  EXPECT_GT(inner, 0);
}

TEST(MeshTest, ABrokenModelFileSaysWhy) {
  std::vector<ModelPart> parts;
  std::string error;
  EXPECT_FALSE(loadGltf("/nonexistent/model.gltf", parts, error));
  EXPECT_NE(error.find("/nonexistent/model.gltf"), std::string::npos);
}

}  // namespace
}  // namespace el::desktop
