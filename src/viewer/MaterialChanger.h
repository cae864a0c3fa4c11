#pragma once
// Gives every mesh under its node, hidden ones included, one material, and says how many it
// changed.

#include "platform/core/Component.h"

namespace el {

class Material;

class MaterialChanger final : public Component {
  EL_TYPE(MaterialChanger)

 public:
  Ref<Material> material;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void ChangeMaterial();
};

}  // namespace el
