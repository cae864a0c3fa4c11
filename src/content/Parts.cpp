/*
 * Passes an entry's name, link and per-language list to Fields by name.
 */
#include "content/Parts.h"

namespace el::content {

void Parts::describe(Fields& f) {
  f("name", name);
  f("videoLink", videoLink);
  f("language", language);
}

}  // namespace el::content
