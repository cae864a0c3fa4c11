#pragma once
// A sidebar entry of the older exploded viewer: selects its item (-1: the whole part) and shows
// the item's name, and marks itself while its item is the viewer's selection.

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
  Ref<Node> selectedMark;  // shown while this entry's item is selected; optional

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;

  void ShowPart();
  // Shows the mark when `selected` is this entry's item (any index outside 0..count-1 is the
  // whole part).
  void MarkSelection(int selected, int count);
};

}  // namespace el
