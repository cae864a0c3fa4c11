#pragma once
// Forwards Slot::OnAnySlotFilled to an event bound in the scene while it is enabled.

#include "game/StaticSubscription.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace el::game {

class AnySlotEvent final : public Component {
  EL_TYPE(AnySlotEvent)

 public:
  ClickEvent onAnySlotFilled;

  void describe(Fields& f) override { f("onAnySlotFilled", onAnySlotFilled); }
  void onEnable() override;
  void onDisable() override { forward_.end(); }

 private:
  StaticSubscription forward_;
};

}  // namespace el::game
