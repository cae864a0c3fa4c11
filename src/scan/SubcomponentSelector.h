#pragma once
// One entry of the sub-component menu: a button and its label. The scanners copy a template
// entry per item, set the label and give the button their own click listener.

#include "platform/core/Component.h"

namespace el {

class Button;
class Label;

class SubcomponentSelector final : public Component {
  EL_TYPE(SubcomponentSelector)

 public:
  Ref<Button> actionButton;
  Ref<Label> label;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  // The entry's own handler, for binding in the template's content.
  void Action();
};

}  // namespace el
