#pragma once
// The older exploded viewer, which goes with the "Scan v2" road: one part of its list whole or
// exploded, a sidebar of the part and its components, selection with the main and unselected
// materials, a camera glide to the selection, inspect and pinch zoom and drag rotation, as
// ExViewer2 does, but on the scanners' own records (Part with Component sub-components, their
// `preview` models and `language` texts) and exploding by lifting the components straight up,
// one `explodedDistance` apart.
//
// Its back button and the back key return to "Scan v2" ("Scan v2_my" in Malay).
//
// "chosenPart" counts from 0 here (the coded-marker scanners' table position). A preview's first
// child holds its meshes; when the part's own first child has a mesh (a body that stays put),
// the components stack from one step above their rest height, otherwise from it.
//
// The model is framed in `modelArea` (the part of the screen the sidebar, the buttons and the
// description leave free, or `tallModelArea` when that shows it larger) through the camera's
// lens, every frame: whole or exploded, with any selection, all its pieces fill that area and
// none slides under a panel. The camera's glides and the lift are not changed by it; the pinch
// and the inspect zoom still magnify, about the framed model.
//
// Unlike ExViewer2 a selection is not refused while an explode runs (only a drag blocks it), and
// explode and collapse each refuse to run while the other is moving.

#include <functional>
#include <string>
#include <vector>

#include "content/Part.h"
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "viewer/ViewerCamera.h"

namespace el {

class Material;
class Label;
class Camera;
class ExComponentSelector;
class RectTransform;

class ExViewer final : public Component, public DragTurnsCamera<ExViewer> {
  EL_TYPE(ExViewer)

 public:
  std::vector<content::Part> parts;  // entry k shows for "chosenPart" = k
  Ref<Material> mainMaterial;
  Ref<Material> unselectedMaterial;
  // The part on show; points into `parts`, which does not change size once the viewer started.
  content::Part* currentPart = nullptr;
  int partIndex = 0;           // "chosenPart", counting from 0
  int language = 0;            // the scene's own language, else "language"
  int selectedComponent = -1;  // -1 (or out of range): the whole part
  bool isZooming = false;
  Ref<Label> descriptionLabel;
  Ref<Label> componentLabel;
  float explodedDistance = 100;  // vertical spacing of the exploded components, world units
  std::vector<Vec3> originalComponentPositions;
  bool isExpanded = false;
  bool isAnimating = false;
  Ref<Label> explodeButtonLabel;
  Ref<Label> titleLabel;          // the part's name, or "Exploded View" while exploded
  float rotationSensitivity = 1;  // degrees per pixel of drag
  bool lockAxis = false;
  bool horizontalRotation = false;
  bool isRotating = false;
  float explodeDuration = 1;                   // seconds
  Ref<ExComponentSelector> componentSelector;  // the sidebar entry copied for each item
  Ref<Node> sidebarContainer;
  Ref<Camera> cam;
  Vec3 cameraDistance{};  // the part's preview minus the camera, world space, as last recorded
  bool isPinching = false;
  float initTouchDistance = 0;  // pixels
  float minFOV = 15;
  float maxFOV = 130;
  float zoomSensitivity = 1;  // degrees per pixel of change in finger distance
  float baseFOV = 0;
  Ref<RectTransform> modelArea;  // where on the screen the model is framed; none: all of it
  float modelAreaFill = 0.9f;    // share of the area the model's envelope fills
  // A second free area, narrower and taller (beside the description): a tall exploded stack
  // shows larger there. The model is framed in whichever area shows it larger.
  Ref<RectTransform> tallModelArea;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  void Initialize();
  void ShowComponent(int componentIndex);
  void ToggleView();
  void Explode();
  void ExplodeView();
  void Collapse();
  void InspectComponent();
  void ReturnToScan();
  void LockRotationAxis(const PointerEvent& event);
  void TouchRotation(const PointerEvent& event);
  void EndRotation();

 private:
  int componentCount() const;
  bool isComponent(int index) const { return index >= 0 && index < componentCount(); }
  content::Component* item(int index) const;
  Node* pivot() const;
  const content::Localization* localization(const content::Component& shown) const;
  void paint(Node* preview, Material* material);
  void glide(Vec3 to, double duration);
  void moveComponents(const std::function<float(int)>& heightOf);
  void setCaption(const char* english);
  void showTitle();
  void mouseRotation();
  void frameModel();

  float framingFOV_ = 0;      // the field of view the framing is measured at (the camera's first)
  bool inTallArea_ = false;   // the model is framed in the tall area
  bool isReturning_ = false;  // the scan scene is loading: further taps do nothing
};

}  // namespace el
