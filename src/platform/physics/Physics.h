#pragma once
// Ray casts against colliders (see Collider.h): rays through a screen point of a camera, along a
// node's forward axis, or any origin and direction. Main thread only.

#include <limits>
#include <vector>

#include "platform/math/Math.h"

namespace el {

class Camera;
class Collider;
class Node;

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};  // length 1
  Vec3 at(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame
  Node* node = nullptr;          // the collider's node
  float distance = 0;            // from the ray's origin, world units
  Vec3 point{};
  Vec3 normal{};
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr unsigned kAllLayers = ~0u;

class Physics {
 public:
  // The nearest hit within maxDistance of a ray from `origin` along `direction` (normalised
  // here; a zero direction hits nothing). `layerMask` bit n admits colliders of layer n.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      unsigned layerMask = kAllLayers);
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      unsigned layerMask = kAllLayers);
  // Every hit within maxDistance, nearest first.
  static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            unsigned layerMask = kAllLayers);

  // A ray from the camera through a screen point (pixels from the lower-left corner).
  static Ray screenPointToRay(const Camera& camera, Vec2 screenPoint);
  // A ray from the node's world position along its forward (+z) axis.
  static Ray forwardRay(const Node& node);
};

}  // namespace el
