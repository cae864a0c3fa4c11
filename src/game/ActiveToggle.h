#pragma once
// Shows or hides a node for content bindings (the game-over panel shown when the game completes).

#include "platform/core/Component.h"

namespace el::game {

class ActiveToggle final : public Component {
  EL_TYPE(ActiveToggle)

 public:
  Ref<Node> target;  // empty: this node

  void describe(Fields& f) override { f("target", target); }
  void describeMethods(Methods& m) override {
    m("SetActive", this, &ActiveToggle::SetActive);
    m("Show", this, &ActiveToggle::Show);
    m("Hide", this, &ActiveToggle::Hide);
  }
  void SetActive(bool on) {
    if (Node* n = target ? target.get() : node()) n->setActive(on);
  }
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
};

}  // namespace el::game
