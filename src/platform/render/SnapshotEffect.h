#pragma once
// An image effect on a UI node: captures the screen once, as drawn up to this node, and shows it
// blurred in the node's rect, behind the panel the node belongs to. The capture stays (the
// backdrop is frozen) until it is released or the component is disabled; enabling captures anew.
// Data only: the desktop renderer makes and draws the capture, the headless backend ignores it.

#include <cstdint>

#include "platform/core/Component.h"

namespace el {

class SnapshotEffect final : public Component {
  EL_TYPE(SnapshotEffect)

 public:
  float blurRadius = 12;  // screen pixels
  Color tint = Color::white();

  void describe(Fields& f) override {
    f("blurRadius", blurRadius);
    f("tint", tint);
  }
  void describeMethods(Methods& m) override {
    m("Capture", this, &SnapshotEffect::Capture);
    m("Release", this, &SnapshotEffect::Release);
  }
  void onEnable() override { Capture(); }
  void onDisable() override { Release(); }

  // Asks for a new capture at the next drawn frame.
  void Capture() {
    ++generation_;
    released_ = false;
  }
  // Drops the capture: nothing is drawn until the next Capture().
  void Release() { released_ = true; }

  // For the renderer: a capture is wanted (or kept) while not released; a new generation means
  // the screen must be captured again.
  bool released() const { return released_; }
  std::uint64_t generation() const { return generation_; }

 private:
  std::uint64_t generation_ = 0;
  bool released_ = true;
};

}  // namespace el
