#pragma once
// An event with one flag: each call bound in the scene gets the flag as its argument (an
// operation that takes a bool, such as Button.SetInteractable), and code listeners get it too.

#include <functional>
#include <vector>

#include "platform/ui/Button.h"

namespace el::game {

class BoolEvent {
 public:
  std::vector<BoundCall> bound;
  void addListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
  void invoke(bool value) const;
  void describe(Fields& f) { f("calls", bound); }

 private:
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace el::game
