#pragma once
// A slot shown only once other slots are filled (the pistons before the head): the slot node's
// children (its ghost) are inactive until every required slot holds a part, active again
// whenever they all do, inactive again when one is emptied; once the slot itself holds a part it
// is left alone. The slot's own node stays enabled throughout.

#include <vector>

#include "game/Slot.h"
#include "game/StaticSubscription.h"
#include "platform/core/Component.h"

namespace el::game {

class SlotRequirement final : public Component {
  EL_TYPE(SlotRequirement)

 public:
  std::vector<Ref<Slot>> requiredSlots;

  void describe(Fields& f) override { f("requiredSlots", requiredSlots); }
  void describeMethods(Methods& m) override;
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;

  Slot* mainSlot() const { return mainSlot_.get(); }
  void CheckSlots();
  void SetChildrenActive(bool value);

 private:
  Ref<Slot> mainSlot_;
  StaticSubscription filled_, detached_;
};

}  // namespace el::game
