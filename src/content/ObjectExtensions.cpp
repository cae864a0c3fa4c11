/*
 * Gives the object behind an untyped reference as a plain pointer.
 */
#include "content/ObjectExtensions.h"

namespace el::content {

Object* ObjectExtensions::Ref(const RefBase& obj) { return obj.object(); }

}  // namespace el::content
