#pragma once
// A piece of the exploded viewer: the mesh that flies from `origin` to `destination`. Its texts
// come from its Detail.

#include <string>
#include <vector>

#include "content/Detail.h"
#include "content/Localization.h"
#include "platform/core/Node.h"

namespace el::content {

struct ExplodedComponent {
  std::string name;
  Ref<Node> mesh;
  Vec3 origin{};
  Ref<Node> destination;
  std::vector<Localization> language = std::vector<Localization>(2);  // 2 empty slots
  Ref<Detail> detail;

  void describe(Fields& f);
};

}  // namespace el::content
