/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "content/PartListSource.h"

namespace el::content {

PartListSource::~PartListSource() = default;

}  // namespace el::content
