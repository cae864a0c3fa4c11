#pragma once
// The exploded viewer of "ExplodedViewer2": shows the part chosen in the scan scene whole or
// exploded, lists it and its components in a sidebar, and lets the learner select a component,
// rotate the camera around the selection by dragging, zoom by pinching or with the inspect
// button, and go back to the scan scene.
//
// The hand-over, through the settings store. "Scan v3" stores the part's one-based index under
// "chosenPart" and no "viewerOrigin"; the back button then returns to "Scan v3". A coded-marker
// scan scene stores its zero-based table position under "chosenPart" (the number it restores
// from) and its own scene name under "viewerOrigin"; the viewer shows that entry and returns
// there. Both lists are in catalogue order, so entry k is the same part for both.
//
// Busy flags refuse new requests until the tween that the last request started completes:
// isAnimating (selection moves, explode/collapse), isZooming (inspect), isRotating (a drag).
//
// On a desktop the mouse wheel zooms as a pinch does: each notch narrows (or widens) the field
// of view by wheelStep degrees, eased in over a few frames, so even a single slow notch shows.
// The model is framed in `modelArea` (the part of the screen that the sidebar, the buttons and
// the description leave free) through the camera's lens, so exploded pieces never slide under
// the panels. The sidebar marks the selected entry: its own fill and label colour, bold, and the
// entry's "Marker" child (a bar) shown. The title names the part, and reads "Exploded View"
// while the part is exploded.

#include <string>
#include <vector>

#include "content/ExplodedPart.h"
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "viewer/ViewerCamera.h"

namespace el {

class Material;
class Label;
class Button;
class Camera;
class RectTransform;

class ExViewer2 final : public Component, public DragTurnsCamera<ExViewer2> {
  EL_TYPE(ExViewer2)

 public:
  std::vector<content::ExplodedPart> parts;  // entry k shows for "chosenPart" = k + 1
  Ref<Material> mainMaterial;
  Ref<Material> unselectedMaterial;
  int testIndex = 1;  // used when "chosenPart" is not stored
  // The part on show and the item the last explode or collapse was framed on; they point into
  // `parts`, which does not change size once the viewer has started.
  content::ExplodedPart* currentPart = nullptr;
  content::ExplodedComponent* target = nullptr;
  int partIndex = 0;           // the part shown, counting from 1
  std::string origin;          // "viewerOrigin": the scan scene to return to; empty: "Scan v3"
  int langIndex = 0;           // "language"
  int selectedComponent = -1;  // negative: the whole part
  bool isZooming = false;
  bool isReturning = false;
  Ref<Label> descriptionLabel;
  Ref<Label> componentLabel;
  bool isExpanded = false;
  bool isAnimating = false;
  Ref<Button> explodedButton;
  Ref<Label> explodeButtonLabel;
  float rotationSensitivity = 1;  // degrees per pixel of drag
  bool lockAxis = false;
  bool isRotatingHorizontal = false;
  bool isRotating = false;
  float explodeDuration = 1;  // seconds
  Ref<Button> selectorTemplate;
  Ref<Node> sidebarContainer;
  Ref<Camera> cam;
  Vec3 cameraDistance{};  // selection minus camera, world space, as last recorded
  bool isPinching = false;
  float initTouchDistance = 0;  // pixels
  float minFOV = 15;
  float maxFOV = 90;
  float zoomSensitivity = 1;  // degrees per pixel of change in finger distance
  float baseFOV = 0;
  float wheelStep = 5;           // degrees of field of view a wheel notch changes
  Ref<RectTransform> modelArea;  // where on the screen the model is framed; none: all of it
  Ref<Label> titleLabel;         // the part's name, or "Exploded View" while exploded
  Color selectedColor{0.05f, 0.23f, 0.4f, 1};  // fill of the selected sidebar entry
  Color selectedTextColor = Color::white();    // its label

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  void Initialize();
  void ShowComponent(int componentIndex);
  void ToggleView();
  void InspectComponent();
  void LockRotationAxis(const PointerEvent& event);
  void TouchRotation(const PointerEvent& event);
  void EndRotation();
  void RotateCamera(float speed, Vec3 axis);
  void ReturnToScan();
  void AssignMaterials(Node* parent, Material* material);

 private:
  int componentCount() const;
  bool isComponent(int index) const { return index >= 0 && index < componentCount(); }
  // The item for an index: a component in 0..n-1, the whole part otherwise.
  content::ExplodedComponent* item(int index) const;
  Node* pivotMesh() const;
  const content::Localization* localization(const content::ExplodedComponent& shown) const;
  void findCamera();
  void wheelZoom();
  void frameModel();
  void markSelection();
  void showTitle();

  struct Entry {
    Ref<Node> node;
    Color fill, text;  // as the list shows an entry that is not selected
  };
  std::vector<Entry> entries_;  // the sidebar copies, the whole part first
  bool wheelZooming_ = false;
  float wheelGoal_ = 0;  // field of view the wheel is easing towards
};

}  // namespace el
