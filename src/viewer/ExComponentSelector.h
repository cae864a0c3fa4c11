#pragma once
// A sidebar entry of the older exploded viewer: selects its item (-1: the whole part) and shows
// the item's name.

#include "platform/core/Component.h"

namespace el {

class ExViewer;
class Label;

class ExComponentSelector final : public Component {
  EL_TYPE(ExComponentSelector)

 public:
  Ref<ExViewer> manager;  // the scene's viewer, found on creation
  int componentIndex = 0;
  Ref<Label> label;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;

  void ShowPart();
};

}  // namespace el
