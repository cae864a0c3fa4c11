#pragma once
// A place on the engine where one part belongs, shown as a ghost model with colliders. It
// accepts the part whose name (GamePart::name, the game's language) equals `attachmentName`:
// the part snaps into it, can no longer be dragged, and the ghost vanishes. Every fill and every
// detach is announced on the static events, whose subscribers are called in the order they
// subscribed; the slots that are enabled are listed in AllSlots.
//
// Content sizes and turns a slot with its node's scale and rotation: the ghost pops in to that
// scale, and a part that snaps in takes the slot's orientation and size.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/input/TouchSelection.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"

namespace el::game {

class Attachment;

class Slot final : public Component, public DropHandler {
  EL_TYPE(Slot)

 public:
  static std::vector<Slot*>& AllSlots();
  static Event<>& OnAnySlotFilled();
  static Event<>& OnAnySlotDetached();

  std::string attachmentName;
  ClickEvent OnSlotFilled;

  void describe(Fields& f) override {
    f("attachmentName", attachmentName);
    f("OnSlotFilled", OnSlotFilled);
  }
  void describeMethods(Methods& m) override;
  ~Slot() override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  const std::string& _attachmentName() const { return attachmentName; }
  Attachment* slottedAttachment() const;
  const std::vector<Ref<Renderer>>& renderers() const { return renderers_; }
  const std::vector<Ref<Collider>>& colliders() const { return colliders_; }

  void HandleDrop(Node* dropped, const Finger& finger) override;
  // Takes the attachment when its name is this slot's and it sits nowhere (and this slot holds
  // nothing and it is not on its way out); does nothing otherwise.
  void FillSlot(Attachment* attachment);
  void OnDetach();
  void SetRenderersActive(bool value);
  void SetCollidersActive(bool value);
  void SetRendererAndColliderActive(bool value);

 private:
  void popIn();
  Ref<Attachment> slotted_;
  Vec3 restScale_ = Vec3::one();  // the scale content gave the slot: its ghost pops in to it
  std::vector<Ref<Renderer>> renderers_;
  std::vector<Ref<Collider>> colliders_;
};

}  // namespace el::game
