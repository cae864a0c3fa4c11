/*
 * Ties the Engine asset to the type name it is registered under.
 */
#include "content/Engine.h"

namespace el::content {

const char* Engine::typeName() const { return kTypeName; }

}  // namespace el::content
