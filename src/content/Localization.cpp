/*
 * Describes one language's texts and clips and decides when a slot counts as empty.
 */
#include "content/Localization.h"

namespace el::content {

// One text or clip is enough to make the slot used.
bool Localization::isEmptySlot() const {
  return name.empty() && description.empty() && !nameVO && !descriptionVO;
}

void Localization::describe(Fields& f) {
  f("localName", localName);
  f("name", name);
  f("description", description);
  f("nameVO", nameVO);
  f("descriptionVO", descriptionVO);
}

}  // namespace el::content
