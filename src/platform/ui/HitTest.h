#pragma once
// What a press at a screen point lands on: the one hit test of the UI, used by every backend's
// pointer (mouse and touches go through PointerEvents) and by scenario scripts.
//
// The UI is hit in the order it is drawn, last drawn first: active root canvases by sorting
// order (ties in tree order: active scene, then the persistent one), and inside a canvas its
// nodes depth first, a node's children after the node. The target is the topmost enabled Image
// with raycastTarget whose rect contains the point, outside canvas groups that do not block
// raycasts. A rect scaled to nothing (a closed panel) contains no point.

#include <vector>

#include "platform/math/Math.h"

namespace el {

class Button;
class Canvas;
class Node;
class RectTransform;

// Active root canvases in the order they are drawn (a canvas inside another is drawn with it).
std::vector<Canvas*> canvasesInDrawOrder();

// Whether the rect, as placed on the screen (it may be rotated), contains the point (pixels from
// the lower-left corner); its edges count as inside. A rect with no area contains nothing.
bool rectContains(const RectTransform& rect, Vec2 point);

// The node of the topmost raycast target under the point; null when there is none.
Node* raycastTargetAt(Vec2 point);

// The button a press at the point presses: the first active and enabled Button on the topmost
// target or above it, when it is interactable (canvas groups included); null when the target
// has none (it swallows the press) or there is no target.
Button* buttonAt(Vec2 point);

// The centre of a rect on the screen.
Vec2 screenCentre(const RectTransform& rect);

}  // namespace el
