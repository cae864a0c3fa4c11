#pragma once
// A 4x4 matrix for the renderer and the model reader (no GL headers).

#include "platform/math/Math.h"

namespace el::desktop {

// Column-major 4x4 matrix, as GL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 identity() { return {}; }
  static Mat4 translate(Vec3 t);
  static Mat4 scale(Vec3 s);
  static Mat4 rotate(Quat q);
  static Mat4 ortho(float l, float r, float b, float t, float n, float f);
  // Perspective for a view space that looks along +z (the runtime's convention).
  static Mat4 perspective(float fovYDegrees, float aspect, float n, float f);
  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const;
};
// The node's world transform (position, rotation, lossy scale) and its inverse without scale.
Mat4 worldMatrix(Vec3 position, Quat rotation, Vec3 scale);
Mat4 viewMatrix(Vec3 position, Quat rotation);

}  // namespace el::desktop
