/*
 * onStart sets the threshold on the selectors that exist at that moment; Detach ignores null and
 * nodes without an Attachment.
 */
#include "game/DetachAttachment.h"

#include "game/Attachment.h"

namespace el::game {

void DetachAttachment::onStart() {
  for (TouchSelector* t : TouchSelector::instances()) t->tapThreshold = tapThreshold;
}

void DetachAttachment::Detach(Selectable* selectable) {
  if (!selectable) return;
  if (auto* a = selectable->node()->getComponent<Attachment>()) a->Detach();
}

}  // namespace el::game
