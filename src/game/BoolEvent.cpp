/*
 * Passes the flag to the calls bound in the scene first, then to the code listeners.
 */
#include "game/BoolEvent.h"

#include "platform/core/Log.h"

namespace el::game {

void BoolEvent::invoke(bool value) const {
  // Looping over copies lets a call add listeners safely; they are first called at the next
  // invoke.
  auto calls = bound;
  auto listeners = listeners_;
  for (const BoundCall& c : calls) {
    Component* target = c.resolve();
    if (!target) {
      Log::warning("A bound call to " + c.method + " has no target");
      continue;
    }
    callMethod(*target, c.method, Methods::Arg(value));  // says so when the target lacks it
  }
  for (auto& l : listeners) l(value);
}

}  // namespace el::game
