#pragma once
// A spawned engine part that can sit in a slot (beside its GamePart). It springs into view (to
// the scale content gave it) when it appears; Detach empties its slot (if any), shrinks it away
// and destroys it.

#include <functional>
#include <vector>

#include "game/GamePart.h"
#include "platform/core/Component.h"
#include "platform/input/TouchSelection.h"
#include "platform/physics/Collider.h"

namespace el::game {

class Slot;

class Attachment final : public Component {
  EL_TYPE(Attachment)

 public:
  std::vector<Ref<Collider>> colliders;
  std::vector<Ref<Slot>> attachedSlots;
  std::vector<std::function<void()>> onDetach;  // the slot that takes it appends its OnDetach

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onCreate() override;
  void onEnable() override;

  GamePart* part() const { return part_.get(); }
  DragTranslate* translate() const { return translate_.get(); }
  Slot* slot() const;
  void setSlot(Slot* s);
  bool detaching() const { return detaching_; }

  // Once: runs onDetach, then shrinks the node away (0.3 s) and destroys it.
  void Detach();
  void SetCollidersActive(bool value);
  void AssignAttachedSlots();
  // When the slot on `node` (or its nearest ancestor) is this part's, shows the slots it carries.
  void EnableAttachedSlots(Node* node);

 private:
  Ref<GamePart> part_;
  Ref<DragTranslate> translate_;
  Ref<Slot> slot_;
  bool detaching_ = false;
};

}  // namespace el::game
