#pragma once
// A sub-component of an older EnginePart; the same fields, a name of its own for content.

#include "content/EnginePart.h"

namespace el::content {

struct EngineSubcomponent : EnginePart {};

}  // namespace el::content
