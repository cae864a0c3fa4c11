/*
 * Builds tweens for rects, nodes, canvas groups, images and labels, and returns their references
 * to the caller. Rects and nodes are driven through their setters, so layout and transforms follow
 * along at every step, while alpha and colours are written straight into the field. The pointers
 * are captured raw, so the object has to exist for as long as its tween runs; setTarget ties the
 * tween to that object.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el {

// The setter reads y afresh at each step, so tweenAnchorPosY can run on the same rect at the same
// time.
TweenRef tweenAnchorPosX(RectTransform* r, float x, double duration) {
  return tweens()
      .to([r] { return r->anchoredPosition().x; },
          [r](float v) {
            r->setAnchoredPosition({v, r->anchoredPosition().y});
          },
          x, duration)
      .setTarget(r);
}

TweenRef tweenAnchorPosY(RectTransform* r, float y, double duration) {
  return tweens()
      .to([r] { return r->anchoredPosition().y; },
          [r](float v) {
            r->setAnchoredPosition({r->anchoredPosition().x, v});
          },
          y, duration)
      .setTarget(r);
}

// Writes both axes at each step, so a single-axis tween running on the same rect would be
// overwritten or overwrite it.
TweenRef tweenAnchorPos(RectTransform* r, Vec2 p, double duration) {
  return tweens()
      .to(std::function<Vec2()>([r] { return r->anchoredPosition(); }),
          std::function<void(Vec2)>([r](Vec2 v) { r->setAnchoredPosition(v); }), p, duration)
      .setTarget(r);
}

// Animates the size delta, which equals the size only where the anchors coincide. Between anchors
// 0 and 1 in a 400 wide parent, a target of -40 ends 360 wide.
TweenRef tweenSize(RectTransform* r, Vec2 size, double duration) {
  return tweens()
      .to(std::function<Vec2()>([r] { return r->sizeDelta(); }),
          std::function<void(Vec2)>([r](Vec2 v) { r->setSizeDelta(v); }), size, duration)
      .setTarget(r);
}

TweenRef tweenLocalMoveX(Node* n, float x, double duration) {
  return tweens()
      .to([n] { return n->localPosition().x; },
          [n](float v) {
            Vec3 p = n->localPosition();
            n->setLocalPosition({v, p.y, p.z});
          },
          x, duration)
      .setTarget(n);
}

TweenRef tweenLocalMove(Node* n, Vec3 p, double duration) {
  return tweens().localPosition(n, p, duration);
}

// The target is a world position, unlike tweenLocalMove, whose target is relative to the parent.
TweenRef tweenMove(Node* n, Vec3 p, double duration) {
  return tweens()
      .to(std::function<Vec3()>([n] { return n->position(); }),
          std::function<void(Vec3)>([n](Vec3 v) { n->setPosition(v); }), p, duration)
      .setTarget(n);
}

TweenRef tweenScale(Node* n, Vec3 s, double duration) {
  return tweens()
      .to(std::function<Vec3()>([n] { return n->localScale(); }),
          std::function<void(Vec3)>([n](Vec3 v) { n->setLocalScale(v); }), s, duration)
      .setTarget(n);
}

// The angles become one quaternion up front, so the tween runs between two orientations and not
// angle by angle.
TweenRef tweenLocalRotate(Node* n, Vec3 e, double duration) {
  return tweens()
      .to(std::function<Quat()>([n] { return n->localRotation(); }),
          std::function<void(Quat)>([n](Quat q) { n->setLocalRotation(q); }), Quat::euler(e),
          duration)
      .setTarget(n);
}

TweenRef tweenFade(CanvasGroup* g, float alpha, double duration) {
  return tweens().to(&g->alpha, alpha, duration).setTarget(g);
}

TweenRef tweenColor(Image* i, Color c, double duration) {
  return tweens().to(&i->color, c, duration).setTarget(i);
}

// Touches the alpha channel only; tweenColor on the same image writes alpha as well, so the two
// compete if they overlap.
TweenRef tweenFade(Image* i, float alpha, double duration) {
  return tweens().to(&i->color.a, alpha, duration).setTarget(i);
}

TweenRef tweenColor(Label* l, Color c, double duration) {
  return tweens().to(&l->color, c, duration).setTarget(l);
}

}  // namespace el
