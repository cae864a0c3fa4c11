#pragma once
// Property tweens of nodes and UI rects. Each tween's target is the object whose property moves
// (the rect, the node, the canvas group), so kill(target) and isTweening(target) find it.

#include "platform/tween/Tween.h"

namespace el {

class Node;
class RectTransform;
class CanvasGroup;
class Image;
class Label;

// Rect anchored position (one axis or both) and size.
TweenRef tweenAnchorPosX(RectTransform* r, float x, double duration);
TweenRef tweenAnchorPosY(RectTransform* r, float y, double duration);
TweenRef tweenAnchorPos(RectTransform* r, Vec2 p, double duration);
TweenRef tweenSize(RectTransform* r, Vec2 size, double duration);
// Node transform.
TweenRef tweenLocalMoveX(Node* n, float x, double duration);
TweenRef tweenLocalMove(Node* n, Vec3 p, double duration);
TweenRef tweenMove(Node* n, Vec3 p, double duration);
TweenRef tweenScale(Node* n, Vec3 s, double duration);
TweenRef tweenLocalRotate(Node* n, Vec3 eulerDegrees, double duration);
// Alpha and colour.
TweenRef tweenFade(CanvasGroup* g, float alpha, double duration);
TweenRef tweenColor(Image* i, Color c, double duration);
TweenRef tweenFade(Image* i, float alpha, double duration);
TweenRef tweenColor(Label* l, Color c, double duration);

}  // namespace el
