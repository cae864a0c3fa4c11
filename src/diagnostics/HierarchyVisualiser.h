#pragma once
// Live printouts of the scene tree as coloured rich text on a label, refreshed every
// `updateRate` seconds, in development runs only (elsewhere they remove themselves): one line a
// node, parents before children, four spaces of indent a level. HierarchyVisualiser colours a
// node by whether it is active; RendererVisualizer colours nodes with a mesh by their mesh.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace el::diagnostics {

class HierarchyVisualiser : public Component {
  EL_TYPE(HierarchyVisualiser)

 public:
  bool sceneIsRoot = false;
  std::vector<Ref<Node>> rootObjects;
  Ref<Node> root;
  Ref<Label> label;
  float updateRate = 1;  // seconds
  Color enabledColor = Color::white();
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  Color enabledButInactiveColor{0.8f, 0.6f, 0.2f, 1};
  std::string stringBuilder;
  int depth = 0;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override {
    m("DisplayHierarchy", this, &HierarchyVisualiser::DisplayHierarchy);
  }
  void onStart() override;

  void DisplayHierarchy();
  // "<color=#RRGGBBAA>" with the channels as two upper-case hexadecimal digits each.
  static std::string colorTag(Color c);

 protected:
  virtual Color colorOf(const Node& n) const;
  Color hierarchyColor(const Node& n) const;
  void scan(Node* start);
};

class RendererVisualizer final : public HierarchyVisualiser {
  EL_TYPE(RendererVisualizer)

 public:
  Color meshEnabledColor{0.3f, 0.9f, 0.4f, 1};
  Color meshDisabledColor{0.9f, 0.3f, 0.3f, 1};

  void describe(Fields& f) override;

 protected:
  Color colorOf(const Node& n) const override;
};

}  // namespace el::diagnostics
