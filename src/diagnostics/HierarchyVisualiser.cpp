/*
 * Builds the printout in one string. onStart picks the roots and schedules DisplayHierarchy, which
 * clears the string, runs scan over each root and copies the result to the label. scan works on
 * the shared stringBuilder and depth, so the caller must reset both before a walk. Each line's
 * colour comes from the virtual colorOf, which RendererVisualizer overrides to look at the mesh
 * first.
 */
#include "diagnostics/HierarchyVisualiser.h"

#include <cmath>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace el::diagnostics {

void HierarchyVisualiser::describe(Fields& f) {
  f("sceneIsRoot", sceneIsRoot);
  f("rootObjects", rootObjects);
  f("root", root);
  f("label", label);
  f("updateRate", updateRate);
  f("enabledColor", enabledColor);
  f("disabledColor", disabledColor);
  f("enabledButInactiveColor", enabledButInactiveColor);
}

void RendererVisualizer::describe(Fields& f) {
  HierarchyVisualiser::describe(f);
  f("meshEnabledColor", meshEnabledColor);
  f("meshDisabledColor", meshDisabledColor);
}

void HierarchyVisualiser::onStart() {
  if (!Application::isDevelopmentBuild()) {
    node()->destroy();
    return;
  }
  // The scene's roots are collected once, here, and replace any list set in content. Later
  // refreshes reuse this list and do not look for new roots.
  if (sceneIsRoot) {
    rootObjects.clear();
    if (Scene* s = SceneManager::activeScene())
      for (auto& r : s->roots()) rootObjects.emplace_back(r.get());
  }
  DisplayHierarchy();
  // The method is called by name, so the string must match the one in describeMethods. With a rate
  // of 0 or less the printout above stays the only one.
  if (updateRate > 0) invokeRepeating("DisplayHierarchy", updateRate, updateRate);
}

std::string HierarchyVisualiser::colorTag(Color c) {
  auto byte = [](float v) {
    // Clamping to 0..1 first keeps each channel within two hexadecimal digits: 0.5 becomes 127.5,
    // rounds to 128 and prints as 80.
    return static_cast<int>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
  };
  char buf[32];
  std::snprintf(buf, sizeof buf, "<color=#%02X%02X%02X%02X>", byte(c.r), byte(c.g), byte(c.b),
                byte(c.a));
  return buf;
}

Color HierarchyVisualiser::hierarchyColor(const Node& n) const {
  // Tested first, so a node that is itself switched off gets disabledColor even under an inactive
  // ancestor. The next colour is left for nodes that are off only because of an ancestor.
  if (!n.activeSelf()) return disabledColor;
  if (!n.activeInHierarchy()) return enabledButInactiveColor;
  return enabledColor;
}

Color HierarchyVisualiser::colorOf(const Node& n) const { return hierarchyColor(n); }

Color RendererVisualizer::colorOf(const Node& n) const {
  const auto* mesh = n.getComponent<MeshRenderer>();
  if (!mesh) return hierarchyColor(n);
  if (!mesh->enabled()) return meshDisabledColor;
  if (n.activeInHierarchy()) return meshEnabledColor;
  // The mesh is enabled but its node is inactive, so each channel is the mean of the two mesh
  // colours: with the defaults red is (0.3 + 0.9) / 2 = 0.6.
  return {(meshEnabledColor.r + meshDisabledColor.r) / 2,
          (meshEnabledColor.g + meshDisabledColor.g) / 2,
          (meshEnabledColor.b + meshDisabledColor.b) / 2,
          (meshEnabledColor.a + meshDisabledColor.a) / 2};
}

// Depth first, parents before children: down to the first child, else on to the next sibling,
// else up until a node has one; back at the start the scan ends.
void HierarchyVisualiser::scan(Node* start) {
  Node* n = start;
  while (n) {
    stringBuilder += colorTag(colorOf(*n)) + std::string(static_cast<size_t>(4 * depth), ' ') +
                     n->name() + "</color>\n";
    if (n->childCount() > 0) {
      ++depth;
      n = n->child(0);
      continue;
    }
    for (;;) {
      // depth counts the levels below start, so 0 means the walk is back at start. Testing it
      // before the siblings keeps the scan from running on into start's own siblings.
      if (depth == 0) return;
      Node* parent = n->parent();
      const size_t next = static_cast<size_t>(n->siblingIndex()) + 1;
      if (parent && next < parent->childCount()) {
        n = parent->child(next);
        break;
      }
      --depth;
      n = parent;
    }
  }
}

void HierarchyVisualiser::DisplayHierarchy() {
  stringBuilder.clear();
  if (sceneIsRoot) {
    for (auto& r : rootObjects) {
      if (!r) continue;
      root = r;
      depth = 0;
      scan(r.get());
    }
  } else if (root) {
    depth = 0;
    scan(root.get());
  }
  if (label) label->text = stringBuilder;
}

}  // namespace el::diagnostics
