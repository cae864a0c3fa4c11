#pragma once
// Fades and locks a UI subtree: its alpha multiplies the alpha of everything under it.

#include "platform/core/Component.h"

namespace el {

class CanvasGroup final : public Component {
  EL_TYPE(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void describe(Fields& f) override {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
  }
};

// The product of the alphas of the active canvas groups on `n` and above it.
float effectiveAlpha(const Node* n);
// False when a canvas group on `n` or above it is not interactable.
bool groupsInteractable(const Node* n);

}  // namespace el
