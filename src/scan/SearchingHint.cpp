/*
 * Polls the panel title every frame and switches the label on its own node to match.
 */
#include "scan/SearchingHint.h"

#include "content/Captions.h"
#include "platform/ui/Label.h"

namespace el {

void SearchingHint::describe(Fields& f) { f("title", title); }

void SearchingHint::onFrame() {
  auto* label = node()->getComponent<Label>();
  if (!label) return;
  bool searching =
      title && title->text == content::localizedCaption(node(), "Searching for marker");
  // Set on a change of state alone; without a title the label is disabled.
  if (label->enabled() != searching) label->setEnabled(searching);
}

}  // namespace el
