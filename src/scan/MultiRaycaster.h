#pragma once
// Selects a component of the legacy scanner's hologram by aiming: every fixed step a ray goes
// from the main camera through the reticle's screen point, and the component whose collider it
// hits (a child of a node tagged "component" under this one) is selected: highlighted, its model
// view shown, its texts and voice-over in the scanner. Aiming at nothing returns to the whole
// part once; repeated empty casts change nothing.

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace el {

class MarkerHandler;
class RaycasterActivator;

class MultiRaycaster final : public Component {
  EL_TYPE(MultiRaycaster)

 public:
  // ---- fields (content order)
  bool raycastActive = true;
  Ref<RectTransform> reticle;  // its position is the ray's screen point
  Ref<Node> defaultItem;       // the whole part, highlighted when no component is aimed at
  Ref<MarkerHandler> markerHandler;
  Ref<Material> highlightedMaterial;  // the selected item's renderers
  Ref<Material> selectableMaterial;   // the other items' renderers
  bool defaultItemIsSelected = true;
  // ---- run-time state
  std::vector<Ref<RaycasterActivator>> activators;  // every component selected so far, in order
  RaycastHit hit;
  Ref<Node> currentHitNode;      // the selected component's node, or this node
  Ref<AudioSource> audioSource;  // the one on this node; plays on every new selection
  int counter = 0;               // component selections so far

  void describe(Fields& f) override;
  void onStart() override;
  void onFixedStep() override;
  // The part put away (its marker lost, another part shown): a chosen component's view goes
  // with it, and the part comes back whole.
  void onDisable() override;

  // Gives every mesh renderer of `item` and its active descendants `material`.
  static void AssignMaterial(Node* item, Material* material);

 private:
  void select(Node* componentNode);
  void selectWholePart();
};

}  // namespace el
