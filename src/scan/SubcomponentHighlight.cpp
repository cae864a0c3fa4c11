/*
 * Dims all of a model but one named piece by swapping mesh materials. Each replaced material goes
 * into changed_ beside its renderer, and clear() puts it back from there. show() begins with
 * clear(), so a new choice starts from the models' own materials.
 */
#include "scan/SubcomponentHighlight.h"

#include "content/Part.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"

namespace el {

namespace {

// Depth-first in child order: a child's whole subtree is searched before its next sibling, and the
// first match wins when names repeat.
Node* findBelow(Node* n, const std::string& name) {
  for (auto& child : n->children()) {
    if (child->name() == name) return child.get();
    if (Node* found = findBelow(child.get(), name)) return found;
  }
  return nullptr;
}

// A node counts as below itself, so a mesh on the chosen node is not dimmed.
bool isBelow(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

void SubcomponentHighlight::show(const std::vector<Node*>& models, const std::string& piece,
                                 Material* dimmed, const Node* context) {
  clear();
  if (piece.empty() || !dimmed) return;
  for (Node* model : models) {
    if (!model) continue;
    Node* chosen = findBelow(model, piece);
    if (!chosen) {
      Log::warning("The model " + model->name() + " has no piece \"" + piece + "\" to highlight",
                   context);
      continue;
    }
    for (MeshRenderer* r : model->getComponentsInChildren<MeshRenderer>(true)) {
      // Skipping meshes already dimmed matters when a model is listed twice: the second pass would
      // otherwise save `dimmed` as their own material.
      if (isBelow(r->node(), chosen) || r->material.get() == dimmed) continue;
      changed_.emplace_back(Ref<MeshRenderer>(r), r->material);
      r->material = dimmed;
    }
  }
}

void SubcomponentHighlight::showSubcomponent(content::Part& part, int index, Material* dimmed,
                                             const Node* context) {
  if (index < 0 || index >= static_cast<int>(part.subcomponents.size())) {
    clear();
    return;
  }
  content::Component& sub = part.subcomponents[static_cast<size_t>(index)];
  show({sub.hologram.get(), sub.markerHologram.get()}, sub.piece, dimmed, context);
}

void SubcomponentHighlight::clear() {
  for (auto& [renderer, material] : changed_)
    if (renderer) renderer->material = material;
  changed_.clear();
}

}  // namespace el
