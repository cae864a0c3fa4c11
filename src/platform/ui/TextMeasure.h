#pragma once
// How much room a label's text takes. A backend that draws text sets the exact measure of its
// fonts; without one (headless runs) the height is estimated from the font size, generously, so
// that what is laid out by the estimate is not cut when drawn.
//
// TextHeightFit keeps its rect as tall as its label's text (plus padding), for paragraphs of
// varying length stacked by a LayoutGroup.

#include <functional>

#include "platform/core/Component.h"

namespace el {

class Label;

// Height in canvas units of `label`'s text laid out `width` canvas units wide.
using TextHeightMeasure = std::function<float(const Label& label, float width)>;
void setTextHeightMeasure(TextHeightMeasure measure);  // empty: the estimate
float measureTextHeight(const Label& label, float width);
float estimateTextHeight(const Label& label, float width);

class TextHeightFit final : public Component {
  EL_TYPE(TextHeightFit)

 public:
  float padding = 0;
  float minHeight = 0;

  void describe(Fields& f) override {
    f("padding", padding);
    f("minHeight", minHeight);
  }
  void onEnable() override { fit(); }
  void onFrame() override { fit(); }
  void fit();
};

}  // namespace el
