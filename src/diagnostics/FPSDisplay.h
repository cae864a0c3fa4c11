#pragma once
// The frame-time overlay: a smoothed frame time (each frame weighs 0.1) shown on its label as
// "16.7 ms (60 fps)" along the top of the screen, in a font 2% of the screen's height, written as
// .NET's "{0:0.0} ms ({1:0.} fps)" writes it (midpoints away from zero; "Infinity" fps before a
// frame has been timed).

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace el::diagnostics {

class FPSDisplay final : public Component {
  EL_TYPE(FPSDisplay)

 public:
  float deltaTime = 0;  // seconds, smoothed
  Color textColor = Color::white();
  Ref<Label> label;  // empty: the label on this node

  void describe(Fields& f) override {
    f("deltaTime", deltaTime);
    f("textColor", textColor);
    f("label", label);
  }
  void onFrame() override;

  // Folds one frame of `seconds` into the average.
  void addFrame(float seconds) { deltaTime += (seconds - deltaTime) * 0.1f; }
  std::string text() const;
  // The font size and the label's height in screen pixels for a screen `height` pixels high.
  static int fontSizeFor(int height) { return (2 * height) / 100; }
};

}  // namespace el::diagnostics
