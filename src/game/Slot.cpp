/*
 * Takes in one matching part in place of the ghost, and restores the ghost when the part detaches.
 * A drop leads through HandleDrop to FillSlot, which claims the attachment, moves the part under
 * the slot's node, registers a detach callback and hides the ghost before announcing the fill.
 * slotted_ is set or cleared before either static event is raised, so listeners can query
 * slottedAttachment. AllSlots follows enabling and disabling.
 */
#include "game/Slot.h"

#include <algorithm>

#include "game/Attachment.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace el::game {

std::vector<Slot*>& Slot::AllSlots() {
  static std::vector<Slot*> all;
  return all;
}

Event<>& Slot::OnAnySlotFilled() {
  static Event<> e;
  return e;
}

Event<>& Slot::OnAnySlotDetached() {
  static Event<> e;
  return e;
}

// Covers a slot destroyed without onDisable having run; erasing an absent entry does nothing.
Slot::~Slot() { std::erase(AllSlots(), this); }

void Slot::describeMethods(Methods& m) {
  m("SetRenderersActive", this, &Slot::SetRenderersActive);
  m("SetCollidersActive", this, &Slot::SetCollidersActive);
  m("SetRendererAndColliderActive", this, &Slot::SetRendererAndColliderActive);
  m("OnDetach", this, &Slot::OnDetach);
}

void Slot::onCreate() {
  // Must be read before popIn first sets the scale to zero, or the ghost would grow back to
  // nothing.
  restScale_ = node()->localScale();
  renderers_.clear();
  colliders_.clear();
  for (Renderer* r : node()->getComponentsInChildren<Renderer>(true)) renderers_.emplace_back(r);
  for (Collider* c : node()->getComponentsInChildren<Collider>(true)) colliders_.emplace_back(c);
}

void Slot::onEnable() {
  AllSlots().push_back(this);
  popIn();
}

void Slot::onDisable() { std::erase(AllSlots(), this); }

Attachment* Slot::slottedAttachment() const { return slotted_.get(); }

void Slot::popIn() {
  Node* n = node();
  tweens().kill(n);
  n->setLocalScale({0, 0, 0});
  tweenScale(n, restScale_, 0.3).setEase(Ease::OutBack, 1.0f);
}

void Slot::HandleDrop(Node* dropped, const Finger&) {
  if (!dropped) return;
  if (auto* a = dropped->getComponent<Attachment>()) FillSlot(a);
}

void Slot::FillSlot(Attachment* attachment) {
  if (!attachment) return;
  const std::string n = attachment->part() ? attachment->part()->name() : std::string();
  if (!attachment->part() || !attachment->part()->data() || n != attachmentName) return;
  // A part already in a slot, a slot already holding one, or a part on its way out: nothing.
  if (attachment->slot() || slotted_ || attachment->detaching()) return;
  Log::info("Attaching " + n);
  attachment->setSlot(this);
  Ref<Attachment> keep(attachment);
  Node* part = attachment->node();
  part->setParent(node(), true);
  // The reference is empty if the part was destroyed during the reparenting; part must not be used
  // then.
  if (!keep) return;
  // It takes the slot's orientation and size (its spring into view ends here), and glides to
  // the slot's origin.
  tweens().kill(part);
  part->setLocalRotation(Quat{});
  part->setLocalScale(Vec3::one());
  tweenLocalMove(part, {0, 0, 0}, 0.5).setEase(Ease::OutBack);
  if (DragTranslate* t = attachment->translate()) t->setEnabled(false);
  slotted_ = attachment;
  Ref<Slot> self(this);
  // Captures a Ref and not a bare this, since the attachment may outlive the slot.
  attachment->onDetach.push_back([self] {
    if (self) self->OnDetach();
  });
  SetRenderersActive(false);
  SetCollidersActive(false);
  OnSlotFilled.invoke();
  OnAnySlotFilled().raise();
}

void Slot::OnDetach() {
  slotted_.reset();
  SetRenderersActive(true);
  SetCollidersActive(true);
  OnAnySlotDetached().raise();
}

void Slot::SetRenderersActive(bool value) {
  for (auto& r : renderers_)
    if (r) r->setEnabled(value);
  // Only showing replays the pop-in. Hiding leaves the scale alone, because a held part is a child
  // of this node and would shrink with it.
  if (value) popIn();
}

void Slot::SetCollidersActive(bool value) {
  for (auto& c : colliders_)
    if (c) c->setEnabled(value);
}

void Slot::SetRendererAndColliderActive(bool value) {
  SetRenderersActive(value);
  SetCollidersActive(value);
}

}  // namespace el::game
