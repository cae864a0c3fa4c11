#pragma once
// Told by a node as it is destroyed, so that the tween engines stop trusting that it lives: the
// position tweens on their own node skip the target check while the node is there.

namespace el {

class Object;

void tweenTargetDestroyed(const Object* target);

}  // namespace el
