/*
 * Switches a menu entry between its chosen look and its first one, and marks one entry of a whole
 * menu by its position among its siblings.
 */
#include "scan/SubcomponentSelector.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace el {

void SubcomponentSelector::describe(Fields& f) {
  f("actionButton", actionButton);
  f("label", label);
  f("selectedColor", selectedColor);
  f("selectedTextColor", selectedTextColor);
  f("marker", marker);
}

void SubcomponentSelector::describeMethods(Methods& m) {
  m("Action", this, &SubcomponentSelector::Action);
}

void SubcomponentSelector::Action() { Log::info("Button pressed!"); }

void SubcomponentSelector::SetSelected(bool selected) {
  Image* fill = node()->getComponent<Image>();
  // The plain look is read on the first call only, before any colour changes; a later reading
  // could take the chosen look for it.
  if (!captured_) {
    captured_ = true;
    if (fill) fill_ = fill->color;
    if (label) {
      text_ = label->color;
      bold_ = label->bold;
    }
  }
  if (fill) fill->color = selected ? selectedColor : fill_;
  if (label) {
    label->color = selected ? selectedTextColor : text_;
    // A label that was bold from the start stays bold when not chosen.
    label->bold = selected || bold_;
  }
  if (marker) marker->setActive(selected);
}

void SubcomponentSelector::MarkChosen(Node* container, const Node* templ, int chosen) {
  if (!container) return;
  int k = 0;
  for (auto& child : container->children()) {
    // Skipped children do not advance k: with the template first and three live entries after it,
    // chosen = 1 marks the second live entry.
    if (child.get() == templ || child->destroyPending()) continue;
    if (auto* s = child->getComponent<SubcomponentSelector>()) s->SetSelected(k == chosen);
    ++k;
  }
}

}  // namespace el
