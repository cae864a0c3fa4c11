#pragma once
// Copies of vectors with some components replaced.

#include <optional>

#include "platform/math/Math.h"

namespace el::content {

class Vector3Extensions {
 public:
  static Vec3 SetX(Vec3 vector, float value);
  // `vector` with x and/or y replaced by the values given.
  static Vec2 With(Vec2 vector, std::optional<float> x = std::nullopt,
                   std::optional<float> y = std::nullopt);
};

}  // namespace el::content
