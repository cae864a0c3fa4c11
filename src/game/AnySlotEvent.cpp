/*
 * Holds its subscription to the slot event from onEnable until onDisable ends it.
 */
#include "game/AnySlotEvent.h"

#include "game/Slot.h"

namespace el::game {

void AnySlotEvent::onEnable() {
  forward_.start(Slot::OnAnySlotFilled(), [this] { onAnySlotFilled.invoke(); });
}

}  // namespace el::game
