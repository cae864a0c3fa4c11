/*
 * Shows one part chosen through stored preferences, fills a sidebar with it and its components,
 * and lets the learner select, explode, zoom and turn. Start-up finds the camera, resolves part
 * and language, then records rest positions and the camera distance, from which later moves are
 * computed. An index outside the component range, such as -1, stands for the whole part. Selection
 * and explode share isAnimating and refuse to start while it is set, so a path that sets it must
 * also see it cleared; isRotating blocks selection until EndRotation.
 */
#include "viewer/ExViewer2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Captions.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "viewer/ViewerCamera.h"

namespace el {

using content::ExplodedComponent;
using content::ExplodedPart;

namespace {
constexpr double kSelectDuration = 0.25;
constexpr float kExplodeOvershoot = 0.9f;
constexpr double kWheelEase = 25;  // per second: how fast the view catches up with the wheel
}  // namespace

void ExViewer2::describe(Fields& f) {
  f("parts", parts);
  f("mainMaterial", mainMaterial);
  f("unselectedMaterial", unselectedMaterial);
  f("testIndex", testIndex);
  f("partIndex", partIndex);
  f("origin", origin);
  f("langIndex", langIndex);
  f("selectedComponent", selectedComponent);
  f("isZooming", isZooming);
  f("isReturning", isReturning);
  f("descriptionLabel", descriptionLabel);
  f("componentLabel", componentLabel);
  f("isExpanded", isExpanded);
  f("isAnimating", isAnimating);
  f("explodedButton", explodedButton);
  f("explodeButtonLabel", explodeButtonLabel);
  f("rotationSensitivity", rotationSensitivity);
  f("lockAxis", lockAxis);
  f("isRotatingHorizontal", isRotatingHorizontal);
  f("isRotating", isRotating);
  f("explodeDuration", explodeDuration);
  f("selectorTemplate", selectorTemplate);
  f("sidebarContainer", sidebarContainer);
  f("cam", cam);
  f("cameraDistance", cameraDistance);
  f("isPinching", isPinching);
  f("initTouchDistance", initTouchDistance);
  f("minFOV", minFOV);
  f("maxFOV", maxFOV);
  f("zoomSensitivity", zoomSensitivity);
  f("baseFOV", baseFOV);
  f("wheelStep", wheelStep);
  f("modelArea", modelArea);
  f("titleLabel", titleLabel);
  f("selectedColor", selectedColor);
  f("selectedTextColor", selectedTextColor);
}

void ExViewer2::describeMethods(Methods& m) {
  m("Initialize", this, &ExViewer2::Initialize);
  m("ShowComponent", this, &ExViewer2::ShowComponent);
  m("ToggleView", this, &ExViewer2::ToggleView);
  m("InspectComponent", this, &ExViewer2::InspectComponent);
  m("EndRotation", this, &ExViewer2::EndRotation);
  m("ReturnToScan", this, &ExViewer2::ReturnToScan);
}

// ---------------------------------------------------------------- lifecycle

void ExViewer2::onCreate() { findCamera(); }

// Tries the main camera, then the first one a wider search finds, and at last creates one, so that
// cam is set before onStart uses it.
void ExViewer2::findCamera() {
  Camera* found = Camera::main();
  if (!found) {
    auto all = findObjectsOfType<Camera>(true);
    if (!all.empty()) found = all.front();
  }
  if (!found) {
    Scene* scene = node()->scene();
    Node* n = scene ? scene->createRoot("Camera") : node()->addChild("Camera");
    found = n->addComponent<Camera>();
  }
  cam = found;
}

void ExViewer2::onStart() {
  origin = Prefs::GetString("viewerOrigin");
  // With an origin and a stored 0, partIndex ends as 1 and Initialize shows parts[0]; the
  // testIndex fallback is taken as already counting from 1.
  partIndex = Prefs::GetInt("chosenPart", testIndex);
  // A coded-marker scan scene hands over its zero-based table position.
  if (!origin.empty() && Prefs::HasKey("chosenPart")) ++partIndex;
  langIndex = Prefs::GetInt("language", 0);
  for (auto& part : parts) {
    if (part.mesh)
      part.mesh->setActive(false);
    else
      Log::warning(part.name + " is null!", part.mesh.get());
  }
  // The viewer still runs without them: AssignMaterials returns early on a null material, so the
  // meshes keep what they have.
  if (!mainMaterial || !unselectedMaterial)
    Log::warning("The viewer needs both a main and an unselected material", node());
  Initialize();
  // The back key leaves the viewer for the scan scene it came from, as its back button does.
  BackKey::add(this, BackLevel::Screen, [this] {
    ReturnToScan();
    return true;
  });
}

void ExViewer2::onFrame() {
  followPinch(cam.get(), isPinching, initTouchDistance, baseFOV, zoomSensitivity, minFOV, maxFOV);
  wheelZoom();
  frameModel();
}

void ExViewer2::onDestroy() {
  BackKey::remove(this);
  // Sidebar listeners call back into this viewer; no button may keep one once it is gone.
  Scene* scene = node()->scene();
  if (!scene) return;
  // This covers the scene's buttons, not just the sidebar copies, so listeners added by others go
  // too.
  for (Button* b : scene->findComponents<Button>()) b->onClick.removeAllListeners();
}

// ---------------------------------------------------------------- start-up

void ExViewer2::Initialize() {
  Log::info("Exploded viewer: part " + std::to_string(partIndex));
  // partIndex counts from 1. A bad index leaves currentPart unassigned, and ShowComponent and
  // ToggleView do nothing while it is null.
  if (partIndex < 1 || partIndex > static_cast<int>(parts.size())) {
    Log::error("The viewer has no part " + std::to_string(partIndex) + " (it lists " +
                   std::to_string(parts.size()) + ")",
               node());
    return;
  }
  currentPart = &parts[static_cast<size_t>(partIndex - 1)];
  if (currentPart->mesh) currentPart->mesh->setActive(true);
  if (currentPart->subcomponents.empty() && explodedButton)
    explodedButton->node()->setActive(false);

  Image* explodeGraphic = explodedButton ? explodedButton->node()->getComponent<Image>() : nullptr;
  Ref<ExViewer2> self(this);
  entries_.clear();
  // Item -1 is the part itself, so slot 0 of entries_ is the part and slot k is component k - 1;
  // markSelection relies on this order.
  for (int i = -1; i < componentCount(); ++i) {
    ExplodedComponent& it = *item(i);
    if (selectorTemplate && sidebarContainer) {
      Node* copy = instantiate(*selectorTemplate->node(), sidebarContainer.get());
      copy->setActive(true);                         // the template itself is usually kept hidden
      if (!it.name.empty()) copy->setName(it.name);  // scripts and dumps tell them apart
      if (auto* b = copy->getComponent<Button>())
        b->onClick.addListener([self, i] {
          if (self) self->ShowComponent(i);
        });
      if (auto* g = copy->getComponent<Image>(); g && explodeGraphic)
        g->color = explodeGraphic->color;
      Label* caption = nullptr;
      for (auto& child : copy->children())
        if ((caption = child->getComponentInChildren<Label>(true))) break;
      if (const auto* loc = localization(it); loc && caption) caption->setText(loc->name);
      // Resting colours are read after the fill has taken the explode button's colour, because
      // markSelection puts them back when the entry loses the selection.
      Entry e{Ref<Node>(copy), {}, {}};
      if (auto* g = copy->getComponent<Image>()) e.fill = g->color;
      if (caption) e.text = caption->color;
      entries_.push_back(e);
    }
    // The rest position must be taken before anything moves, as ToggleView returns the mesh here
    // on collapse.
    if (it.mesh) it.origin = it.mesh->position();
  }
  // Has to precede ShowComponent(-1), which subtracts cameraDistance from the mesh position to
  // find the camera's goal.
  recordCameraDistance(cam.get(), currentPart->mesh.get(), cameraDistance);
  showTitle();
  frameModel();
  ShowComponent(-1);
}

// ---------------------------------------------------------------- selection

void ExViewer2::ShowComponent(int componentIndex) {
  // Refusing while busy keeps two tweens from driving the camera at once. The flag raised next is
  // cleared when the glide ends.
  if (isAnimating || isRotating || !currentPart) return;
  isAnimating = true;
  selectedComponent = componentIndex;
  bool whole = !isComponent(componentIndex);
  // The body is painted first, so a component nested under it would still end with its own
  // material. With component 1 of 3 selected, the body and components 0 and 2 get the unselected
  // one.
  AssignMaterials(currentPart->mesh.get(), whole ? mainMaterial.get() : unselectedMaterial.get());
  for (int i = 0; i < componentCount(); ++i) {
    bool selected = whole || i == componentIndex;
    AssignMaterials(item(i)->mesh.get(), selected ? mainMaterial.get() : unselectedMaterial.get());
  }
  markSelection();
  ExplodedComponent& shown = *item(componentIndex);
  if (const auto* loc = localization(shown)) {
    if (descriptionLabel) descriptionLabel->setText(loc->description);
    if (componentLabel) componentLabel->setText(loc->name);
  }
  if (!shown.mesh || !cam) {
    isAnimating = false;  // nothing to glide to: do not stay busy for ever
    return;
  }
  Ref<ExViewer2> self(this);
  // A mesh at (0, 5, 0) with a distance of (0, 0, 10) sends the camera to (0, 5, -10), keeping the
  // recorded offset.
  glideCamera(*cam, shown.mesh->position() - cameraDistance, kSelectDuration).onComplete([self] {
    if (self) self->isAnimating = false;
  });
}

// The search starts at the children, so a renderer on the parent itself keeps its material, as do
// inactive ones.
void ExViewer2::AssignMaterials(Node* parent, Material* material) {
  if (!parent || !material) return;
  for (auto& child : parent->children())
    for (MeshRenderer* r : child->getComponentsInChildren<MeshRenderer>(false))
      r->material = material;
}

// ---------------------------------------------------------------- explode and collapse

void ExViewer2::ToggleView() {
  if (isAnimating || !currentPart || !cam) return;
  ExplodedComponent& framed = *item(selectedComponent);
  if (!framed.mesh) {
    Log::warning(framed.name + " has no mesh to frame", node());
    return;
  }
  target = &framed;
  Node* camNode = cam->node();
  // Keeping this offset makes the camera travel as far as the framed item: item at x 0 and camera
  // at x 2 give -2, so an item goal of x 30 sends the camera to 32.
  Vec3 offset = framed.mesh->position() - camNode->position();
  float startFOV = cam->fieldOfView;
  isExpanded = !isExpanded;

  float targetFOV = kCollapsedFOV;
  Vec3 goal = framed.origin;
  if (isExpanded) {
    targetFOV = currentPart->explodedFOV;
    if (framed.destination)
      goal = framed.destination->position();
    else
      Log::warning(framed.name + " has no exploded position", node());
  }
  if (explodeButtonLabel)
    explodeButtonLabel->setText(
        content::localizedCaption(node(), isExpanded ? "Collapse" : "Exploded View"));
  showTitle();

  isAnimating = true;
  Ref<ExViewer2> self(this);
  // The component tweens share one duration, and the first to finish clears the flag.
  auto done = [self] {
    if (self) self->isAnimating = false;
  };
  int moving = 0;
  for (auto& c : currentPart->subcomponents) {
    if (!c.mesh) continue;
    // A component without a destination is tweened to its rest position, so it still counts as
    // moving and can clear the flag.
    Vec3 to = isExpanded && c.destination ? c.destination->position() : c.origin;
    tweenMove(c.mesh.get(), to, explodeDuration)
        .setEase(Ease::InOutBack, kExplodeOvershoot)
        .onComplete(done);
    ++moving;
  }
  TweenRef move = tweenMove(camNode, goal - offset, explodeDuration)
                      .setEase(Ease::InOutBack, kExplodeOvershoot);
  // The field of view changes evenly over the first half of the move and holds for the second.
  Ref<Camera> c(cam);
  double duration = explodeDuration;
  move.onUpdate([c, move, startFOV, targetFOV, duration] {
    if (!c) return;
    // For a 1 second move from 60 to 80 degrees, k is 0.5 at 0.25 s, giving 70, and is capped at 1
    // from 0.5 s on. A zero duration skips the division and takes the target directly.
    double k = duration > 0 ? std::min(1.0, 2 * move.elapsed() / duration) : 1.0;
    c->fieldOfView = startFOV + (targetFOV - startFOV) * static_cast<float>(k);
  });
  if (moving == 0) move.onComplete(done);  // no component tween would clear the flag
}

// ---------------------------------------------------------------- zoom

void ExViewer2::InspectComponent() { inspectZoom(cam, *this, isZooming); }

void ExViewer2::wheelZoom() {
  if (!cam) return;
  // A pinch, the inspect zoom and the explode move drive the field of view themselves.
  if (isPinching || isZooming || isAnimating) {
    // Dropping the goal keeps an old wheel target from pulling the view back once the other
    // movement ends.
    wheelZooming_ = false;
    return;
  }
  if (float notches = Input::GetAxis("Mouse ScrollWheel"); notches != 0) {
    // The goal starts from the present view, then builds on itself, so quick notches add up while
    // the view lags behind.
    if (!wheelZooming_) wheelGoal_ = cam->fieldOfView;
    wheelZooming_ = true;
    // Away from the learner zooms in, as spreading the fingers does.
    wheelGoal_ = std::max(minFOV, std::min(wheelGoal_ - wheelStep * notches, maxFOV));
  }
  if (!wheelZooming_) return;
  // The exponential keeps the pace independent of frame rate: a 0.04 s frame gives k of about
  // 0.63, taking a view of 60 with goal 50 to about 53.7.
  float k = 1 - static_cast<float>(std::exp(-kWheelEase * Time::deltaTime()));
  float fov = cam->fieldOfView + (wheelGoal_ - cam->fieldOfView) * k;
  // Easing only approaches the goal, so the last 0.05 is jumped to end the zoom.
  if (std::fabs(wheelGoal_ - fov) < 0.05f) {
    fov = wheelGoal_;
    wheelZooming_ = false;
  }
  cam->fieldOfView = fov;
}

void ExViewer2::frameModel() {
  if (!cam) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (!modelArea || w <= 0 || h <= 0) {
    cam->lensShift = {};
    cam->lensScale = 1;
    return;
  }
  // The whole view, scaled to fit the free area and centred in it.
  Rect r = modelArea->screenRect();
  // An area without usable size leaves the lens as it was, instead of shrinking the view to almost
  // nothing.
  if (r.width <= 1 || r.height <= 1) return;
  // On a 1920 by 1080 screen, an area of 960 by 810 gives min(0.5, 0.75) = 0.5. Centred at x 1200,
  // its shift is 2 * 1200 / 1920 - 1 = 0.25, where 0 is mid-screen.
  cam->lensScale = std::min(r.width / w, r.height / h);
  Vec2 c = r.center();
  cam->lensShift = {2 * c.x / w - 1, 2 * c.y / h - 1};
}

void ExViewer2::markSelection() {
  for (size_t k = 0; k < entries_.size(); ++k) {
    Node* n = entries_[k].node.get();
    if (!n) continue;
    // Selection 2 marks slot 3; any index that is no component marks slot 0, the whole part.
    bool selected =
        static_cast<int>(k) - 1 == selectedComponent || (k == 0 && !isComponent(selectedComponent));
    if (auto* g = n->getComponent<Image>()) g->color = selected ? selectedColor : entries_[k].fill;
    if (Node* bar = n->find("Marker")) bar->setActive(selected);
    for (auto& child : n->children())
      if (auto* l = child->getComponentInChildren<Label>(true); l && child->name() != "Marker") {
        l->color = selected ? selectedTextColor : entries_[k].text;
        l->bold = selected;
        // Stops at the first child with a label, so later ones keep their look.
        break;
      }
  }
}

void ExViewer2::showTitle() {
  // Reads isExpanded, so ToggleView must flip that before calling here.
  if (!titleLabel || !currentPart) return;
  if (isExpanded) {
    titleLabel->setText(content::localizedCaption(node(), "Exploded View"));
    return;
  }
  if (const auto* loc = localization(*currentPart)) titleLabel->setText(loc->name);
}

// ---------------------------------------------------------------- rotation

void ExViewer2::LockRotationAxis(const PointerEvent& event) {
  isRotatingHorizontal = isHorizontalDrag(event.delta);
}

void ExViewer2::TouchRotation(const PointerEvent& event) {
  // A drag that turnCamera does not act on leaves isRotating alone, so it does not block
  // selection.
  if (turnCamera(cam.get(), pivotMesh(), event.delta, rotationSensitivity, lockAxis,
                 isRotatingHorizontal, isPinching))
    isRotating = true;
}

void ExViewer2::EndRotation() {
  // The turn has moved the camera, so the offset is taken anew; with the old one, the next
  // selection would glide back to the earlier viewpoint.
  recordCameraDistance(cam.get(), pivotMesh(), cameraDistance);
  isRotating = false;
}

void ExViewer2::RotateCamera(float speed, Vec3 axis) {
  if (!currentPart || !cam) return;
  Node* camNode = cam->node();
  // Scaled by frame time: speed 90 over a 0.02 s frame turns by 1.8. The caller must finish with
  // EndRotation, or selection stays blocked.
  float angle = speed * static_cast<float>(Time::deltaTime());
  Node* pivot = pivotMesh();
  if (!pivot) return;
  // About a selected component the turn is always vertical; `axis` counts only for the part.
  camNode->rotateAround(pivot->position(), isComponent(selectedComponent) ? camNode->right() : axis,
                        angle);
  isRotating = true;
}

// ---------------------------------------------------------------- leaving

void ExViewer2::ReturnToScan() {
  // Repeated taps or back keys must not start a second scene load.
  if (isReturning) return;
  isReturning = true;
  SceneManager::loadSceneAsync(origin.empty() ? "Scan v3" : origin);
}

// ---------------------------------------------------------------- helpers

int ExViewer2::componentCount() const {
  return currentPart ? static_cast<int>(currentPart->subcomponents.size()) : 0;
}

// Returns the part itself for an index that is no component, and null before a part is chosen, so
// callers check currentPart before using the result.
ExplodedComponent* ExViewer2::item(int index) const {
  if (isComponent(index)) return &currentPart->subcomponents[static_cast<size_t>(index)];
  return currentPart;
}

Node* ExViewer2::pivotMesh() const {
  if (!currentPart) return nullptr;
  return item(selectedComponent)->mesh.get();
}

// Returns null when the item has no detail or langIndex is outside its texts; callers then leave
// their labels unchanged.
const content::Localization* ExViewer2::localization(const ExplodedComponent& shown) const {
  const content::Detail* d = shown.detail.get();
  if (!d || langIndex < 0 || langIndex >= static_cast<int>(d->language.size())) {
    Log::warning(shown.name + " has no texts in language " + std::to_string(langIndex), node());
    return nullptr;
  }
  return &d->language[static_cast<size_t>(langIndex)];
}

}  // namespace el
