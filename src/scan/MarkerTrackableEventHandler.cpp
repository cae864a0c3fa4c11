/*
 * Keeps one content node's active state in step with tracking: on when a target is found, off when
 * it is lost. Creation also switches the node on, so it stays active until the first lost event.
 */
#include "scan/MarkerTrackableEventHandler.h"

#include "platform/ar/Trackable.h"
#include "platform/core/Log.h"

namespace el {

void MarkerTrackableEventHandler::describe(Fields& f) {
  DefaultTrackableHandler::describe(f);
  f("behaviour", behaviour);
  f("_container", _container);
}

void MarkerTrackableEventHandler::onCreate() {
  behaviour = node()->getComponent<Trackable>();
  if (Node* c = container()) c->setActive(true);
}

Node* MarkerTrackableEventHandler::container() {
  // Looked up only while empty; once set, a later reorder of the children changes nothing.
  if (!_container) _container = node()->child(0);
  return _container.get();
}

void MarkerTrackableEventHandler::OnTrackingFound() {
  if (Node* c = container()) c->setActive(true);
  Log::info("Coded marker detected", node());
}

void MarkerTrackableEventHandler::OnTrackingLost() {
  if (Node* c = container()) c->setActive(false);
  Log::info("Coded marker lost", node());
}

}  // namespace el
