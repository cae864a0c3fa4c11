/*
 * Keeps one process-wide list of enabled colliders and tests a ray against a box or a sphere.
 * Physics walks the list and calls raycast on each collider that passes its filters; a test fills
 * the hit only when it returns true. Boxes are tested in the node's space, spheres in world space,
 * and both report world distances.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"

namespace el {

namespace {
std::vector<Collider*>& liveColliders() {
  static std::vector<Collider*> v;
  return v;
}

// The local ray of a world ray: origin and direction in the node's space, scaled so that the
// local parameter equals the world distance.
void toLocal(const Node& n, const Ray& ray, Vec3& origin, Vec3& dir) {
  origin = n.inverseTransformPoint(ray.origin);
  // Transforming two points keeps the node's scale in dir: under a uniform scale of 2 its length
  // is 0.5. Normalising it would break the match with world distance.
  dir = n.inverseTransformPoint(ray.origin + ray.direction) - origin;
}
}  // namespace

Collider::~Collider() { std::erase(liveColliders(), this); }
void Collider::onEnable() { liveColliders().push_back(this); }
void Collider::onDisable() { std::erase(liveColliders(), this); }
const std::vector<Collider*>& Collider::live() { return liveColliders(); }

bool BoxCollider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vec3 o, d;
  toLocal(*node(), ray, o, d);
  o -= center;
  Vec3 h = size * 0.5f;
  // Slabs: the ray is inside the box between the largest entry and the smallest exit.
  float tIn = -kInfinity, tOut = kInfinity;
  int axisIn = -1;
  const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z}, hh[3] = {h.x, h.y, h.z};
  for (int a = 0; a < 3; ++a) {
    // Parallel to this pair of faces: there is no crossing to compute, so the origin must already
    // lie between them.
    if (std::fabs(dd[a]) < 1e-12f) {
      if (oo[a] < -hh[a] || oo[a] > hh[a]) return false;
      continue;
    }
    float t1 = (-hh[a] - oo[a]) / dd[a], t2 = (hh[a] - oo[a]) / dd[a];
    if (t1 > t2) std::swap(t1, t2);
    // The axis of the last slab entered is the face that was hit, and it sets the normal.
    if (t1 > tIn) tIn = t1, axisIn = a;
    tOut = std::min(tOut, t2);
    if (tIn > tOut) return false;
  }
  if (tIn < 0 || tIn > maxDistance || axisIn < 0) return false;  // behind, inside or too far
  hit.collider = const_cast<BoxCollider*>(this);
  hit.node = node();
  hit.distance = tIn;
  hit.point = ray.at(tIn);
  Vec3 local{};
  float sign = dd[axisIn] > 0 ? -1.0f : 1.0f;
  if (axisIn == 0)
    local.x = sign;
  else if (axisIn == 1)
    local.y = sign;
  else
    local.z = sign;
  hit.normal = (node()->rotation() * local).normalized();
  return true;
}

bool SphereCollider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Vec3 s = node()->lossyScale();
  float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  Vec3 c = node()->transformPoint(center);
  Vec3 oc = ray.origin - c;
  float b = dot(oc, ray.direction);
  float cc = dot(oc, oc) - r * r;
  if (cc <= 0) return false;  // starts inside
  float disc = b * b - cc;
  if (disc < 0) return false;
  // The smaller root is the entry point: from 5 units away, aimed at a centre with r = 1, b = -5,
  // cc = 24, disc = 1 and t = 4.
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return false;
  hit.collider = const_cast<SphereCollider*>(this);
  hit.node = node();
  hit.distance = t;
  hit.point = ray.at(t);
  hit.normal = (hit.point - c).normalized();
  return true;
}

}  // namespace el
