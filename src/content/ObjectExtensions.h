#pragma once
// Turns a reference into a plain pointer that is null when the reference is empty or its object
// has been destroyed, for code that wants `if (auto* n = ObjectExtensions::Ref(r))`.

#include "platform/core/Object.h"

namespace el::content {

class ObjectExtensions {
 public:
  template <class T>
  static T* Ref(const el::Ref<T>& obj) {
    return obj.get();
  }
  static Object* Ref(const RefBase& obj);
};

}  // namespace el::content
