/*
 * Builds the out-of-bounds warning outside the templates, so their header does not need the log.
 */
#include "content/CollectionExtensions.h"

#include <string>

#include "platform/core/Log.h"

namespace el::content {

void CollectionExtensions::warnOutOfBounds(const char* kind, int index) {
  Log::warning(std::string(kind) + "[" + std::to_string(index) + "] is out of bounds!");
}

}  // namespace el::content
