/*
 * Applies one flag to a list of nodes, skipping empty references. DebugOnlyObjects does so already
 * in onCreate, while the others act in onStart; RemoveFromBuild has no list and destroys its own
 * node.
 */
#include "diagnostics/Switches.h"

#include "platform/app/Application.h"
#include "platform/core/Runtime.h"

namespace el::diagnostics {

namespace {
void setAll(std::vector<Ref<Node>>& nodes, bool on) {
  for (auto& n : nodes)
    if (n) n->setActive(on);
}
}  // namespace

bool isRunning() { return Runtime::current() != nullptr; }

void DebugOnlyObjects::onCreate() { setAll(objects, Application::isDevelopmentBuild()); }

void HideDuringEditMode::onStart() { setAll(nodes, isRunning()); }

void DisableOnPlay::onStart() { setAll(objects, !isRunning()); }

void RemoveFromBuild::onStart() {
  if (!Application::isEditor()) node()->destroy();
}

}  // namespace el::diagnostics
