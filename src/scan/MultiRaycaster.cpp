/*
 * Turns the reticle's aim into a selection, with at most one cast per fixed step. A hit on a
 * component leads to select(), which moves the highlight, the model view and the scanner's texts
 * to it; an empty cast leads to selectWholePart(), which gives them back to the part. Both keep
 * currentHitNode and defaultItemIsSelected in step, and those two stop a steady aim from repeating
 * the work.
 */
#include "scan/MultiRaycaster.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "scan/MarkerHandler.h"
#include "scan/RaycasterActivator.h"

namespace el {

void MultiRaycaster::describe(Fields& f) {
  f("raycastActive", raycastActive);
  f("reticle", reticle);
  f("defaultItem", defaultItem);
  f("markerHandler", markerHandler);
  f("highlightedMaterial", highlightedMaterial);
  f("selectableMaterial", selectableMaterial);
  f("defaultItemIsSelected", defaultItemIsSelected);
  f("counter", counter);
}

void MultiRaycaster::onStart() {
  activators.clear();
  currentHitNode = node();
  if (auto* own = node()->getComponent<AudioSource>()) audioSource = own;
}

void MultiRaycaster::onDisable() {
  // With the whole part selected there is nothing to undo, so a second disable in a row does
  // nothing.
  if (defaultItemIsSelected) return;
  for (auto& a : activators) {
    if (!a) continue;
    if (a->modelView) a->modelView->setActive(false);
    AssignMaterial(a->node(), selectableMaterial.get());
  }
  AssignMaterial(defaultItem.get(), highlightedMaterial.get());
  defaultItemIsSelected = true;
  // This node stands for no component, so the one selected before counts as new when it is aimed
  // at again.
  currentHitNode = node();
}

void MultiRaycaster::AssignMaterial(Node* item, Material* material) {
  if (!item || !material) return;
  for (MeshRenderer* r : item->getComponentsInChildren<MeshRenderer>(false)) r->material = material;
}

void MultiRaycaster::onFixedStep() {
  if (!raycastActive || !reticle) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  Ray ray = Physics::screenPointToRay(*camera, reticle->screenRect().center());
  hit = RaycastHit{};
  if (Physics::raycast(ray, hit)) {
    // A collider without a parent is no component's.
    Node* parent = hit.node ? hit.node->parent() : nullptr;
    // A hit on something else, or on the component already selected, leaves the selection alone;
    // only a cast that hits nothing goes back to the whole part.
    if (!parent || parent->tag() != "component" || parent == currentHitNode.get()) return;
    select(parent);
  } else if (!defaultItemIsSelected) {
    selectWholePart();
  }
}

void MultiRaycaster::select(Node* componentNode) {
  auto* chosen = componentNode->getComponent<RaycasterActivator>();
  if (!chosen) {
    Log::warning(
        "A node tagged \"component\" without a RaycasterActivator: " + componentNode->name(),
        node());
    return;
  }
  currentHitNode = componentNode;
  defaultItemIsSelected = false;
  // The highlight is assigned last, further down: AssignMaterial reaches descendants, so a default
  // item that contains the chosen node would otherwise paint over it.
  AssignMaterial(defaultItem.get(), selectableMaterial.get());
  for (auto& a : activators) {
    if (!a || a.get() == chosen) continue;
    if (a->modelView) a->modelView->setActive(false);
    AssignMaterial(a->node(), selectableMaterial.get());
  }
  // Added once however often it is chosen, so the list stays as short as the number of different
  // components selected.
  if (std::none_of(activators.begin(), activators.end(),
                   [chosen](const Ref<RaycasterActivator>& a) { return a.get() == chosen; }))
    activators.emplace_back(chosen);
  chosen->SetActive(true);
  AssignMaterial(componentNode, highlightedMaterial.get());
  if (markerHandler)
    if (content::EnginePart* part = markerHandler->shownPart())
      if (part->preview) part->preview->setActive(false);
  if (audioSource) audioSource->play();
  ++counter;
  Log::info("Counter:" + std::to_string(counter), node());
}

void MultiRaycaster::selectWholePart() {
  for (auto& a : activators) {
    if (!a) continue;
    if (a->modelView) a->modelView->setActive(false);
    AssignMaterial(a->node(), selectableMaterial.get());
  }
  defaultItemIsSelected = true;
  // After the loop for the same reason as in select(): components inside the default item end up
  // highlighted with it.
  AssignMaterial(defaultItem.get(), highlightedMaterial.get());
  if (markerHandler)
    if (content::EnginePart* part = markerHandler->shownPart()) {
      if (markerHandler->partNameText) markerHandler->partNameText->setText(part->name);
      if (markerHandler->descriptionText)
        markerHandler->descriptionText->setText(part->description);
      if (part->preview) part->preview->setActive(true);
    }
  currentHitNode = node();
}

}  // namespace el
