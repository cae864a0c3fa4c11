#include "backends/desktop/InputRouter.h"

#include "backends/desktop/UiOrder.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace el::desktop {

namespace {

bool contains(RectTransform& r, Vec2 p) {
  Vec3 c[4];
  r.worldCorners(c);
  // Inside the quad (it may be rotated): on the same side of all four edges.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec3 a = c[i], b = c[(i + 1) % 4];
    float z = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    int s = z > 0 ? 1 : z < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

// Last drawn first: children from the last one, then the node itself.
Node* topmostTarget(Node* n, Vec2 p) {
  if (!n->activeInHierarchy()) return nullptr;
  if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
    return nullptr;
  // Content clipped away by a mask (scrolled out of a viewport) cannot be pressed.
  if (auto* m = n->getComponent<RectMask>();
      m && m->enabled() && rectOf(n) && !contains(*rectOf(n), p))
    return nullptr;
  const auto& kids = n->children();
  for (size_t i = kids.size(); i-- > 0;)
    if (Node* hit = topmostTarget(kids[i].get(), p)) return hit;
  auto* img = n->getComponent<Image>();
  RectTransform* r = rectOf(n);
  if (img && img->enabled() && img->raycastTarget && r && contains(*r, p)) return n;
  return nullptr;
}

}  // namespace

Button* buttonAt(Vec2 p) {
  auto canvases = canvasesInDrawOrder();
  for (size_t i = canvases.size(); i-- > 0;) {
    Node* hit = topmostTarget(canvases[i]->node(), p);
    if (!hit) continue;
    for (Node* n = hit; n; n = n->parent())
      if (auto* b = n->getComponent<Button>(); b && b->isActiveAndEnabled()) {
        return b->interactable && groupsInteractable(n) ? b : nullptr;
      }
    return nullptr;  // the topmost target has no button: it swallows the press
  }
  return nullptr;
}

void InputRouter::apply(const InputAction& a) {
  using A = InputAction;
  switch (a.kind) {
    case A::Key:
      Input::setKey(a.name, a.down);
      break;
    case A::MouseButton:
      Input::setMouseButton(a.id, a.down);
      break;
    case A::MousePosition:
      Input::setMousePosition(a.position);
      break;
    case A::Axis:
      Input::addAxis(a.name, a.value);
      break;
    case A::TouchPress:
      Touches::press(a.id, a.position);
      break;
    case A::TouchMove:
      Touches::move(a.id, a.position);
      break;
    case A::TouchRelease:
      Touches::release(a.id);
      break;
    case A::PointerPress:
      pressed_[a.id] = buttonAt(a.position);
      PointerEvents::press(a.id, a.position);
      break;
    case A::PointerMove:
      PointerEvents::move(a.id, a.position);
      break;
    case A::PointerRelease: {
      PointerEvents::release(a.id, a.position);
      auto it = pressed_.find(a.id);
      if (it == pressed_.end()) break;
      Ref<Button> pressed = it->second;
      pressed_.erase(it);
      if (pressed && buttonAt(a.position) == pressed.get()) pressed->click();
      break;
    }
  }
}

void InputRouter::reset() { pressed_.clear(); }

}  // namespace el::desktop
