// Ray casts: the nearest hit, what cannot be hit (disabled, inactive, behind, too far, inside,
// other layers), transformed shapes, and rays from a camera or along a node's forward axis.

#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace el {
namespace {

// Casts rays at box and sphere colliders in a scene that starts empty. Each test gets a fresh
// Runtime with scene S loaded, places colliders through at(), then casts and compares the node,
// distance or normal of the hit. Both shapes reach 0.5 from their centre by default, so one placed
// at z 5 is first met at 4.5. The Physics ray casts take no scene or runtime, so the fixture must
// load a scene first.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneSource src;
    src.buildList = {"S"};
    src.build = [](const std::string&, Scene&) { return true; };
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
  }
  template <class C>
  C* at(const char* name, Vec3 p) {
    Node* n = rt.activeScene()->createRoot(name);
    n->setPosition(p);
    return n->addComponent<C>();
  }
  static Ray forwardFromOrigin() { return Ray{{0, 0, 0}, {0, 0, 1}}; }
  Runtime rt;
};

TEST_F(PhysicsTest, NearestEnabledColliderOnAnActiveNodeWins) {
  auto* far = at<BoxCollider>("far", {0, 0, 10});
  auto* near = at<SphereCollider>("near", {0, 0, 5});
  auto* nearest = at<BoxCollider>("nearest", {0, 0, 3});
  at<BoxCollider>("aside", {5, 0, 1});

  RaycastHit hit;
  // The direction has length 2, yet the distance comes back in world units: 2.5 to the near face
  // of the box at z 3, not 1.25 direction lengths.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 2}, kInfinity, hit));  // any direction length
  EXPECT_EQ(hit.node->name(), "nearest");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

  nearest->setEnabled(false);
  ASSERT_TRUE(Physics::raycast(forwardFromOrigin(), hit));
  EXPECT_EQ(hit.node->name(), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_EQ(hit.collider, near);

  near->node()->setActive(false);
  ASSERT_TRUE(Physics::raycast(forwardFromOrigin(), hit));
  EXPECT_EQ(hit.collider, far);
  // The far box is first met at 10 - 0.5 = 9.5, so a limit of 9.4 falls just short.
  EXPECT_FALSE(Physics::raycast(forwardFromOrigin(), hit, 9.4f)) << "beyond maxDistance";
  EXPECT_FALSE(Physics::raycast(Ray{{0, 0, 0}, {0, 0, -1}}, hit)) << "behind";
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, kInfinity, hit)) << "no direction";

  // The mask has one bit per layer: clearing bit 3 hides this box, and bit 3 alone finds it.
  far->layer = 3;
  EXPECT_FALSE(Physics::raycast(forwardFromOrigin(), hit, kInfinity, ~(1u << 3)));
  EXPECT_TRUE(Physics::raycast(forwardFromOrigin(), hit, kInfinity, 1u << 3));

  // With both shapes back, raycastAll lists three hits from near to far; the box at x 5 is off the
  // line.
  nearest->setEnabled(true);
  near->node()->setActive(true);
  auto all = Physics::raycastAll(forwardFromOrigin());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].node->name(), "nearest");
  EXPECT_EQ(all[2].node->name(), "far");
}

TEST_F(PhysicsTest, ShapesFollowTheirNodesAndARayFromInsideMisses) {
  auto* box = at<BoxCollider>("box", {0, 0, 10});
  box->size = {1, 1, 2};
  box->center = {0, 0, 1};
  box->node()->setLocalScale({1, 1, 2});  // the box now spans z 10..14 in the world
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(forwardFromOrigin(), hit));
  EXPECT_NEAR(hit.distance, 10, 1e-4f);
  EXPECT_FALSE(Physics::raycast(Ray{{0, 0, 12}, {0, 0, 1}}, hit)) << "starts inside";

  box->node()->setEulerAngles({0, 90, 0});  // turned about y: the long axis now lies along x
  // After the turn the box is 1 thick along z, so its near face is at 10 - 0.5 = 9.5.
  ASSERT_TRUE(Physics::raycast(forwardFromOrigin(), hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  auto* ball = at<SphereCollider>("ball", {0, 3, 0});
  ball->node()->setLocalScale({1, 4, 1});  // radius 0.5 * 4
  box->setEnabled(false);
  // The scaled ball reaches down to y 3 - 2 = 1, which is 11 above the start at y -10.
  ASSERT_TRUE(Physics::raycast(Ray{{0, -10, 0}, {0, 1, 0}}, hit));
  EXPECT_NEAR(hit.distance, 11, 1e-3f);
}

TEST_F(PhysicsTest, RaysFromACameraAndAlongANodesForwardAxis) {
  Node* camNode = rt.activeScene()->createRoot("cam");
  auto* cam = camNode->addComponent<Camera>();
  at<BoxCollider>("target", {0, 0, 5});
  RaycastHit hit;
  Ray centre = Physics::screenPointToRay(*cam, {rt.screenWidth / 2.0f, rt.screenHeight / 2.0f});
  ASSERT_TRUE(Physics::raycast(centre, hit));
  EXPECT_EQ(hit.node->name(), "target");
  EXPECT_FALSE(Physics::raycast(Physics::screenPointToRay(*cam, {0, 0}), hit))
      << "the corner misses";

  camNode->setEulerAngles({0, 90, 0});  // now looks along +x
  // The target at z 5 is now to the side, so this miss shows that the ray turns with the node.
  EXPECT_FALSE(Physics::raycast(Physics::forwardRay(*camNode), hit));
  at<BoxCollider>("right", {4, 0, 0});
  ASSERT_TRUE(Physics::raycast(Physics::forwardRay(*camNode), hit));
  EXPECT_EQ(hit.node->name(), "right");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

}  // namespace
}  // namespace el
