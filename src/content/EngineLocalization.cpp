/*
 * Describes one language's stored texts and clips under the same keys as Localization.
 */
#include "content/EngineLocalization.h"

namespace el::content {

void EngineLocalization::describe(Fields& f) {
  f("localName", localName);
  f("name", name);
  f("description", description);
  f("nameVO", nameVO);
  f("descriptionVO", descriptionVO);
}

}  // namespace el::content
