/*
 * Finds what a ray hits by testing each live collider that its layer and active state let through.
 * The single-hit form keeps the nearest result, raycastAll gathers and sorts them, and the ray
 * builders supply origins and directions for either.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace el {

namespace {
bool admits(const Collider& c, unsigned mask) {
  // The range check comes first because shifting by a negative count, or by 32 or more, is
  // undefined. A mask of 5 admits layers 0 and 2.
  return c.layer >= 0 && c.layer < 32 && (mask >> c.layer) & 1u;
}
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                      unsigned layerMask) {
  Vec3 d = direction.normalized();
  if (d == Vec3{}) return false;
  return raycast(Ray{origin, d}, hit, maxDistance, layerMask);
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask) {
  bool any = false;
  RaycastHit best;
  best.distance = kInfinity;
  for (Collider* c : Collider::live()) {
    if (!admits(*c, layerMask) || !c->isActiveAndEnabled()) continue;
    RaycastHit h;
    // The best distance so far becomes the limit, so farther shapes fail early. On a tie the
    // collider listed first stays.
    if (c->raycast(ray, std::min(maxDistance, best.distance), h) &&
        (!any || h.distance < best.distance)) {
      best = h;
      any = true;
    }
  }
  if (any) hit = best;
  return any;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, unsigned layerMask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : Collider::live()) {
    if (!admits(*c, layerMask) || !c->isActiveAndEnabled()) continue;
    RaycastHit h;
    if (c->raycast(ray, maxDistance, h)) hits.push_back(h);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

Ray Physics::screenPointToRay(const Camera& camera, Vec2 screenPoint) {
  Ray r;
  camera.screenPointToRay(screenPoint, r.origin, r.direction);
  return r;
}

Ray Physics::forwardRay(const Node& node) {
  return Ray{node.position(), node.forward().normalized()};
}

}  // namespace el
