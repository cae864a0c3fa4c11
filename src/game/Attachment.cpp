/*
 * Runs a part's life from appearance to removal. onCreate looks up the components beside it,
 * onEnable grows the node from nothing, and Detach runs the onDetach callbacks, switches off input
 * and shrinks the node until the finished tween destroys it. Detaching is one-way, as detaching_
 * is never reset.
 */
#include "game/Attachment.h"

#include "game/Slot.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace el::game {

void Attachment::describe(Fields& f) {
  f("colliders", colliders);
  f("attachedSlots", attachedSlots);
}

void Attachment::describeMethods(Methods& m) {
  m("Detach", this, &Attachment::Detach);
  m("SetCollidersActive", this, &Attachment::SetCollidersActive);
  m("AssignAttachedSlots", this, &Attachment::AssignAttachedSlots);
  // Content names the node by its path.
  m.add("EnableAttachedSlots", 1,
        [this](const Methods::Arg& a) { EnableAttachedSlots(findNode(std::get<std::string>(a))); });
}

void Attachment::onCreate() {
  translate_ = node()->getComponent<DragTranslate>();
  part_ = node()->getComponent<GamePart>();
}

void Attachment::onEnable() {
  Node* n = node();
  // Read before the scale is zeroed, because the tween needs it as its end value.
  const Vec3 rest = n->localScale();
  n->setLocalScale({0, 0, 0});
  tweenScale(n, rest, 1.0).setEase(Ease::OutElastic, 1.0f);
}

Slot* Attachment::slot() const { return slot_.get(); }

void Attachment::setSlot(Slot* s) { slot_ = s; }

void Attachment::Detach() {
  if (detaching_) return;  // one detach per part: its slot is emptied once
  detaching_ = true;
  // The callbacks run from a local list, so one that changes onDetach does not disturb the loop.
  // The clear is needed because a moved-from vector has unspecified contents.
  auto callbacks = std::move(onDetach);
  onDetach.clear();
  for (auto& cb : callbacks) cb();
  // On its way out it takes no more drops or touches.
  SetCollidersActive(false);
  if (translate_) translate_->setEnabled(false);
  Node* n = node();
  // Ends tweens still running on the node, such as an unfinished spring into view, before the
  // shrink drives the same scale.
  tweens().kill(n);
  // The completion callback runs later, when the node may already be gone, so it holds a Ref it
  // can test instead of the raw pointer.
  Ref<Node> keep(n);
  tweenScale(n, {0, 0, 0}, 0.3).setEase(Ease::InBack).onComplete([keep] {
    if (keep) keep->destroy();
  });
}

void Attachment::SetCollidersActive(bool value) {
  for (auto& c : colliders)
    if (c) c->setEnabled(value);
}

void Attachment::AssignAttachedSlots() {
  attachedSlots.clear();
  for (Slot* s : node()->getComponentsInChildren<Slot>(true)) attachedSlots.emplace_back(s);
}

void Attachment::EnableAttachedSlots(Node* target) {
  Slot* found = nullptr;
  for (Node* n = target; n && !found; n = n->parent()) found = n->getComponent<Slot>();
  if (!found || !part_ || found->attachmentName != part_->name()) return;
  for (auto& s : attachedSlots)
    if (s) {
      s->SetRenderersActive(true);
      s->SetCollidersActive(true);
    }
}

}  // namespace el::game
