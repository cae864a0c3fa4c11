#include "platform/input/PointerEvents.h"

#include <algorithm>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/RectTransform.h"

namespace el {

float PointerEvents::dragThreshold = 10;

void deliverDrag(DragHandler& h, DragPhase phase, const PointerEvent& e) {
  switch (phase) {
    case DragPhase::Begin:
      h.OnBeginDrag(e);
      break;
    case DragPhase::Drag:
      h.OnDrag(e);
      break;
    case DragPhase::End:
      h.OnEndDrag(e);
      break;
  }
}

int sendDrag(Node* node, DragPhase phase, const PointerEvent& event) {
  if (!node || !node->activeInHierarchy()) return 0;
  std::vector<Ref<Component>> takers;
  for (auto& c : node->components())
    if (dynamic_cast<DragHandler*>(c.get()) && c->enabled() && !c->destroyPending())
      takers.emplace_back(c.get());
  PointerEvent e = event;
  e.target = node;
  int n = 0;
  for (auto& ref : takers) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler may have switched it off
    deliverDrag(*dynamic_cast<DragHandler*>(c), phase, e);
    ++n;
  }
  return n;
}

namespace {

bool takesDrags(const Node* n) {
  for (auto& c : n->components())
    if (dynamic_cast<DragHandler*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

// The node or its nearest parent that takes drags.
Node* dragTakerFrom(Node* n) {
  for (; n; n = n->parent())
    if (takesDrags(n)) return n;
  return nullptr;
}

// Later in the tree is drawn later, so the last rect found under the point is on top; canvases
// of a higher sorting order are drawn over lower ones.
Node* uiTargetAt(Vec2 p) {
  Node* best = nullptr;
  int bestOrder = 0;
  for (Canvas* canvas : findObjectsOfType<Canvas>()) {
    if (!canvas->isActiveAndEnabled()) continue;
    if (best && canvas->sortingOrder < bestOrder) continue;
    for (RectTransform* r : canvas->node()->getComponentsInChildren<RectTransform>()) {
      if (!r->screenRect().contains(p)) continue;
      if (Node* taker = dragTakerFrom(r->node())) {
        best = taker;
        bestOrder = canvas->sortingOrder;
      }
    }
  }
  return best;
}

struct Pointer {
  Vec2 press, last;
  Ref<Node> target;
  Ref<Button> button;  // pressed; clicked when the release lands on it
  bool dragging = false;
};
std::map<int, Pointer>& pointers() {
  static std::map<int, Pointer> p;
  return p;
}

PointerEvent eventOf(int id, const Pointer& p, Vec2 position, Vec2 delta) {
  return PointerEvent{id, position, p.press, delta, p.target.get()};
}

}  // namespace

Node* dragTargetAt(Vec2 screenPoint) {
  if (Node* ui = uiTargetAt(screenPoint)) return ui;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  for (auto& hit : Physics::raycastAll(Physics::screenPointToRay(*cam, screenPoint)))
    if (Node* taker = dragTakerFrom(hit.node)) return taker;
  return nullptr;
}

void PointerEvents::press(int id, Vec2 position, bool click) {
  // A press without the release of the last one (a lost event) ends that drag first, and
  // clicks nothing.
  if (auto it = pointers().find(id); it != pointers().end()) {
    it->second.button.reset();
    release(id, it->second.last);
  }
  Pointer p;
  p.press = p.last = position;
  p.target = dragTargetAt(position);
  if (click) p.button = buttonAt(position);
  pointers()[id] = p;
}

void PointerEvents::move(int id, Vec2 position) {
  auto it = pointers().find(id);
  if (it == pointers().end()) return;
  Pointer& p = it->second;
  if (!p.target) return;
  if (!p.dragging) {
    if ((position - p.press).length() < dragThreshold) return;
    // The drag begins with the whole movement since the press, as one step.
    p.dragging = true;
    Vec2 delta = position - p.last;
    p.last = position;
    sendDrag(p.target.get(), DragPhase::Begin, eventOf(id, p, position, delta));
    sendDrag(p.target.get(), DragPhase::Drag, eventOf(id, p, position, delta));
    return;
  }
  Vec2 delta = position - p.last;
  p.last = position;
  sendDrag(p.target.get(), DragPhase::Drag, eventOf(id, p, position, delta));
}

void PointerEvents::release(int id, Vec2 position) {
  auto it = pointers().find(id);
  if (it == pointers().end()) return;
  Pointer p = it->second;
  pointers().erase(it);
  if (p.dragging && p.target) {
    if (position != p.last) {
      sendDrag(p.target.get(), DragPhase::Drag, eventOf(id, p, position, position - p.last));
      p.last = position;
    }
    sendDrag(p.target.get(), DragPhase::End, eventOf(id, p, position, {}));
  }
  if (p.button && buttonAt(position) == p.button.get()) p.button->click();
}

bool PointerEvents::dragging(int id) {
  auto it = pointers().find(id);
  return it != pointers().end() && it->second.dragging;
}

void PointerEvents::reset() { pointers().clear(); }

}  // namespace el
