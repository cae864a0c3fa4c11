#include "scan/SubcomponentSelector.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace el {

void SubcomponentSelector::describe(Fields& f) {
  f("actionButton", actionButton);
  f("label", label);
}

void SubcomponentSelector::describeMethods(Methods& m) {
  m("Action", this, &SubcomponentSelector::Action);
}

void SubcomponentSelector::Action() { Log::info("Button pressed!"); }

}  // namespace el
