#pragma once
// Lets any button select a component of the scene's exploded viewer (-1: the whole part).

#include "platform/core/Component.h"

namespace el {

class ExViewer2;

class ExComponentSelector2 final : public Component {
  EL_TYPE(ExComponentSelector2)

 public:
  Ref<ExViewer2> manager;  // the scene's viewer, found on creation
  int componentIndex = 0;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;

  void ShowPart();
};

}  // namespace el
