/*
 * Hands each text and audio clip to the Fields visitor under its member's name.
 */
#include "content/PartInfo.h"

namespace el::content {

void PartInfo::describe(Fields& f) {
  f("localName", localName);
  f("description", description);
  f("nameAudio", nameAudio);
  f("descriptionAudio", descriptionAudio);
}

}  // namespace el::content
