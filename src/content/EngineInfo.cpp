// EngineInfo is a plain value record with nothing to define out of line; this file keeps the
// header compiled on its own.
#include "content/EngineInfo.h"
