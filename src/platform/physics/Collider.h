#pragma once
// Colliders: shapes that rays can hit. Only enabled colliders on nodes active in the tree take
// part (switching a collider's enabled flag is how behaviours make a target pickable or not).
// Shapes are in the node's local space, so they move, turn and scale with the node.

#include <vector>

#include "platform/core/Component.h"

namespace el {

struct Ray;
struct RaycastHit;

class Collider : public Component {
 public:
  static constexpr const char* kTypeName = "Collider";  // any collider

  Vec3 center{};  // local offset of the shape from the node
  int layer = 0;  // 0..31, for ray masks

  ~Collider() override;  // leaves the live list even when no onDisable ran (nodes outside scenes)
  void onEnable() override;
  void onDisable() override;

  // The nearest hit of a world ray (direction of length 1) within maxDistance; a ray that
  // starts inside the shape does not hit it.
  virtual bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

  // The colliders that rays can hit now (enabled, on active nodes), in the order they came.
  static const std::vector<Collider*>& live();

 protected:
  void describeCollider(Fields& f) {
    f("center", center);
    f("layer", layer);
  }
};

class BoxCollider final : public Collider {
  EL_TYPE(BoxCollider)

 public:
  Vec3 size{1, 1, 1};  // full extents along the node's axes

  void describe(Fields& f) override {
    describeCollider(f);
    f("size", size);
  }
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class SphereCollider final : public Collider {
  EL_TYPE(SphereCollider)

 public:
  float radius = 0.5f;  // scaled by the node's largest scale component

  void describe(Fields& f) override {
    describeCollider(f);
    f("radius", radius);
  }
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace el
