#include "content/EngineSubcomponent.h"

namespace el::content {

// Adds nothing to EnginePart; the file pair keeps one pair per record.
static_assert(sizeof(EngineSubcomponent) == sizeof(EnginePart));

}  // namespace el::content
