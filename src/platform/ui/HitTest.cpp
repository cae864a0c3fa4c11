#include "platform/ui/HitTest.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace el {

std::vector<Canvas*> canvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : findObjectsOfType<Canvas>(false)) {
    if (!c->isActiveAndEnabled()) continue;
    bool nested = false;  // a canvas inside another is drawn with its parent's tree
    for (Node* p = c->node()->parent(); p && !nested; p = p->parent())
      if (auto* pc = p->getComponent<Canvas>(); pc && pc->enabled()) nested = true;
    if (!nested) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

bool rectContains(const RectTransform& r, Vec2 p) {
  Vec3 c[4];
  r.worldCorners(c);
  // A quad with no area (scale 0, or a size of 0) has every point on the line of its edges.
  float area = 0;
  for (int i = 0; i < 4; ++i) area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
  if (std::fabs(area) < 1e-6f) return false;
  // Inside the quad (it may be rotated or mirrored): on the same side of all four edges.
  int sign = area > 0 ? 1 : -1;
  for (int i = 0; i < 4; ++i) {
    Vec3 a = c[i], b = c[(i + 1) % 4];
    float z = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if ((sign > 0 && z < 0) || (sign < 0 && z > 0)) return false;
  }
  return true;
}

namespace {

// Last drawn first: children from the last one, then the node itself.
Node* topmostTarget(Node* n, Vec2 p) {
  if (!n->activeInHierarchy()) return nullptr;
  if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
    return nullptr;
  // Content clipped away by a mask (scrolled out of a viewport) cannot be pressed.
  if (auto* m = n->getComponent<RectMask>();
      m && m->enabled() && rectOf(n) && !rectContains(*rectOf(n), p))
    return nullptr;
  const auto& kids = n->children();
  for (size_t i = kids.size(); i-- > 0;)
    if (Node* hit = topmostTarget(kids[i].get(), p)) return hit;
  auto* img = n->getComponent<Image>();
  RectTransform* r = rectOf(n);
  if (img && img->enabled() && img->raycastTarget && r && rectContains(*r, p)) return n;
  return nullptr;
}

}  // namespace

Node* raycastTargetAt(Vec2 p) {
  auto canvases = canvasesInDrawOrder();
  for (size_t i = canvases.size(); i-- > 0;)
    if (Node* hit = topmostTarget(canvases[i]->node(), p)) return hit;
  return nullptr;
}

Button* buttonAt(Vec2 p) {
  Node* hit = raycastTargetAt(p);
  for (Node* n = hit; n; n = n->parent())
    if (auto* b = n->getComponent<Button>(); b && b->isActiveAndEnabled())
      return b->interactable && groupsInteractable(n) ? b : nullptr;
  return nullptr;
}

Vec2 screenCentre(const RectTransform& r) {
  Vec3 c[4];
  r.worldCorners(c);
  return {(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
}

}  // namespace el
