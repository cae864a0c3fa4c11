/*
 * Describes the stored fields; `info` stays out because EngineInfo has no field description.
 */
#include "content/EngineMeshPart.h"

namespace el::content {

void EngineMeshPart::describe(Fields& f) {
  f("name", name);
  f("id", id);
  f("mesh", mesh);
}

}  // namespace el::content
