#pragma once
// One entry of the sub-component menu: a button and its label. The scanners copy a template
// entry per item, set the label and give the button their own click listener. The chosen entry
// is marked: its own fill and label colour, a bold label and its `marker` (a bar) shown.

#include "platform/core/Component.h"

namespace el {

class Button;
class Label;

class SubcomponentSelector final : public Component {
  EL_TYPE(SubcomponentSelector)

 public:
  Ref<Button> actionButton;
  Ref<Label> label;
  Color selectedColor{0.957f, 0.635f, 0.349f, 1};    // fill of the chosen entry
  Color selectedTextColor{0.051f, 0.231f, 0.4f, 1};  // its label
  Ref<Node> marker;                                  // shown on the chosen entry only

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  // The entry's own handler, for binding in the template's content.
  void Action();
  // Marks the entry as chosen or gives it back the look of the template.
  void SetSelected(bool selected);
  // Marks entry `chosen` (0 the whole part, k the k-th sub-component) among the menu's live
  // entries under `container`, the template (kept in the list or not) left out.
  static void MarkChosen(Node* container, const Node* templ, int chosen);

 private:
  bool captured_ = false;
  Color fill_, text_;
  bool bold_ = false;
};

}  // namespace el
