/*
 * Turns degree angles into unit quaternions, combines and blends them, and reads the angles back.
 * eulerAngles undoes the turn order of euler, so the two must change together. Rotating a vector
 * and slerp rely on unit input without checking it.
 */
#include "platform/math/Math.h"

#include <algorithm>

namespace el {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
         angleAxis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  // Equals q * v * inverse(q) for a unit q. With 90 degrees about up and v = (0, 0, 1), t is
  // (1.414, 0, 0) and the sum comes to (1, 0, 0).
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle rounds to 360 after the addition; it becomes 0 to keep the range
  // half-open.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): rotation matrix of q = Ry * Rx * Rz.
  Quat q = normalized();
  float m12 = 2 * (q.y * q.z - q.w * q.x);  // -sin(pitch)
  float sp = std::clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Near a pitch of 90 or 270 degrees yaw and roll turn about one line, so the other branch gives
  // the whole turn to yaw.
  if (std::fabs(sp) < 0.9999f) {
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // b and -b are the same rotation; the flip takes the shorter arc.
  if (c < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  // sin(th) nears zero here, so the blend is linear to avoid dividing by it.
  if (c > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = std::acos(c);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angleBetween(Quat a, Quat b) {
  // The absolute value treats q and -q as one rotation; the clamp below keeps rounding from making
  // acos return NaN.
  float c = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(c, 1.0f)) * kRad2Deg;
}

}  // namespace el
