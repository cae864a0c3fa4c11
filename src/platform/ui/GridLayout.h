#pragma once
// Places the active child rects of its node in rows of equal cells, left to right and top to
// bottom, in sibling order: `columns` cells a row (0: as many as fit the width). With
// `fitContent` the node's height grows to hold every row.

#include "platform/core/Component.h"

namespace el {

class GridLayout final : public Component {
  EL_TYPE(GridLayout)

 public:
  Vec2 cellSize{80, 80};
  Vec2 spacing{8, 8};
  float padding = 0;
  int columns = 0;
  bool fitContent = false;

  void describe(Fields& f) override {
    f("cellSize", cellSize);
    f("spacing", spacing);
    f("padding", padding);
    f("columns", columns);
    f("fitContent", fitContent);
  }
  void onEnable() override { rebuild(); }
  void onFrame() override { rebuild(); }
  void rebuild();
  // Cells a row for the current width.
  int columnCount() const;
};

}  // namespace el
