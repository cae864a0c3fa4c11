/*
 * Both functions take the vector by value and return the changed copy, so the caller's vector
 * stays as it was.
 */
#include "content/Vector3Extensions.h"

namespace el::content {

Vec3 Vector3Extensions::SetX(Vec3 vector, float value) {
  vector.x = value;
  return vector;
}

Vec2 Vector3Extensions::With(Vec2 vector, std::optional<float> x, std::optional<float> y) {
  // An empty optional keeps the component, while a given 0 replaces it.
  if (x) vector.x = *x;
  if (y) vector.y = *y;
  return vector;
}

}  // namespace el::content
