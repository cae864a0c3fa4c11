#pragma once
// Hands the drags made over its node (a UI rect, a collider) to behaviours elsewhere: a camera
// that orbits when the learner drags over the viewing area. Each target that takes drags gets
// every begin, move and end, in the order of `targets`.

#include <vector>

#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace el {

class DragRelay final : public Component, public DragHandler {
  EL_TYPE(DragRelay)

 public:
  std::vector<Ref<Component>> targets;

  void describe(Fields& f) override { f("targets", targets); }
  void onLoaded() override;

  void OnBeginDrag(const PointerEvent& e) override { relay(DragPhase::Begin, e); }
  void OnDrag(const PointerEvent& e) override { relay(DragPhase::Drag, e); }
  void OnEndDrag(const PointerEvent& e) override { relay(DragPhase::End, e); }

 private:
  void relay(DragPhase phase, const PointerEvent& e);
};

}  // namespace el
