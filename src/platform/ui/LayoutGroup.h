#pragma once
// Stacks the active child rects of its node in a column (or a row), in sibling order: each child
// is anchored to the top (left) edge, keeps its own height (width), and is placed after the one
// before it with `spacing` between them. With `fitContent` the node's own height (width) grows to
// hold them all, as a scroll view's content should. The layout is redone every frame it changed.

#include "platform/core/Component.h"

namespace el {

enum class LayoutDirection { Vertical, Horizontal };
template <>
struct EnumNames<LayoutDirection> {
  static constexpr std::string_view names[] = {"vertical", "horizontal"};
};

class LayoutGroup final : public Component {
  EL_TYPE(LayoutGroup)

 public:
  LayoutDirection direction = LayoutDirection::Vertical;
  float spacing = 8;
  float paddingStart = 0;     // before the first child (top or left)
  float paddingSide = 0;      // on both sides across the direction
  bool stretchAcross = true;  // children span the width (height) between the side paddings
  bool fitContent = false;

  void describe(Fields& f) override {
    f("direction", direction);
    f("spacing", spacing);
    f("paddingStart", paddingStart);
    f("paddingSide", paddingSide);
    f("stretchAcross", stretchAcross);
    f("fitContent", fitContent);
  }
  void onEnable() override { rebuild(); }
  void onFrame() override { rebuild(); }

  // Places the children now.
  void rebuild();
};

}  // namespace el
