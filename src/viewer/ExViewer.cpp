#include "viewer/ExViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/Captions.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "viewer/ExComponentSelector.h"
#include "viewer/ModelFraming.h"
#include "viewer/ViewerCamera.h"

namespace el {

using Record = content::Component;  // a part or one of its sub-components

namespace {
constexpr double kSelectDuration = 0.5;
constexpr float kExplodeOvershoot = 0.9f;
constexpr float kAboveTheBody = 50;  // ExplodeView lifts every component this far over the body
constexpr const char* kScanScene = "Scan v2";
constexpr int kRightButton = 1;

// The preview's first child: the node that holds its meshes.
Node* meshes(const Ref<Node>& preview) {
  return preview && preview->childCount() > 0 ? preview->child(0) : nullptr;
}

// The top of the world bounds of a renderer's box.
float worldTop(const MeshRenderer& r) {
  Vec3 lo, hi;
  r.localBounds(lo, hi);
  float top = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    top = std::max(top, r.node()->transformPoint(corner).y);
  }
  return top;
}
}  // namespace

void ExViewer::describe(Fields& f) {
  f("parts", parts);
  f("mainMaterial", mainMaterial);
  f("unselectedMaterial", unselectedMaterial);
  f("partIndex", partIndex);
  f("language", language);
  f("selectedComponent", selectedComponent);
  f("isZooming", isZooming);
  f("descriptionLabel", descriptionLabel);
  f("componentLabel", componentLabel);
  f("explodedDistance", explodedDistance);
  f("originalComponentPositions", originalComponentPositions);
  f("isExpanded", isExpanded);
  f("isAnimating", isAnimating);
  f("explodeButtonLabel", explodeButtonLabel);
  f("titleLabel", titleLabel);
  f("rotationSensitivity", rotationSensitivity);
  f("lockAxis", lockAxis);
  f("horizontalRotation", horizontalRotation);
  f("isRotating", isRotating);
  f("explodeDuration", explodeDuration);
  f("componentSelector", componentSelector);
  f("sidebarContainer", sidebarContainer);
  f("cam", cam);
  f("cameraDistance", cameraDistance);
  f("isPinching", isPinching);
  f("initTouchDistance", initTouchDistance);
  f("minFOV", minFOV);
  f("maxFOV", maxFOV);
  f("zoomSensitivity", zoomSensitivity);
  f("baseFOV", baseFOV);
  f("modelArea", modelArea);
  f("modelAreaFill", modelAreaFill);
  f("tallModelArea", tallModelArea);
}

void ExViewer::describeMethods(Methods& m) {
  m("Initialize", this, &ExViewer::Initialize);
  m("ShowComponent", this, &ExViewer::ShowComponent);
  m("ToggleView", this, &ExViewer::ToggleView);
  m("Explode", this, &ExViewer::Explode);
  m("ExplodeView", this, &ExViewer::ExplodeView);
  m("Collapse", this, &ExViewer::Collapse);
  m("InspectComponent", this, &ExViewer::InspectComponent);
  m("EndRotation", this, &ExViewer::EndRotation);
  m("ReturnToScan", this, &ExViewer::ReturnToScan);
}

// ---------------------------------------------------------------- lifecycle

void ExViewer::onStart() {
  if (!cam) cam = Camera::main();
  partIndex = Prefs::GetInt("chosenPart", 0);
  // A Malay scene shows Malay whatever the stored choice; otherwise the stored choice.
  language = content::captionLanguage(node());
  for (auto& part : parts)
    if (part.preview) part.preview->setActive(false);
  Initialize();
  // The back key goes back to the scan scene, as the back button does.
  BackKey::add(this, BackLevel::Screen, [this] {
    ReturnToScan();
    return true;
  });
}

void ExViewer::onFrame() {
  // On a desktop the mouse wheel moves two pinching fingers apart.
  followPinch(cam.get(), isPinching, initTouchDistance, baseFOV, zoomSensitivity, minFOV, maxFOV);
  mouseRotation();
  frameModel();
}

void ExViewer::onDestroy() {
  BackKey::remove(this);
  // The sidebar entries' listeners call back into this viewer.
  if (!sidebarContainer) return;
  for (Button* b : sidebarContainer->getComponentsInChildren<Button>(true))
    b->onClick.removeAllListeners();
}

// ---------------------------------------------------------------- start-up

void ExViewer::Initialize() {
  Log::info(std::to_string(partIndex));
  if (partIndex < 0 || partIndex >= static_cast<int>(parts.size())) {
    Log::error("The viewer has no part " + std::to_string(partIndex) + " (it lists " +
                   std::to_string(parts.size()) + ", counting from 0)",
               node());
    return;
  }
  currentPart = &parts[static_cast<size_t>(partIndex)];
  if (currentPart->preview) currentPart->preview->setActive(true);
  originalComponentPositions.clear();
  for (auto& c : currentPart->subcomponents)
    originalComponentPositions.push_back(c.preview ? c.preview->position() : Vec3{});

  Ref<ExViewer> self(this);
  for (int j = -1; j < componentCount(); ++j) {
    if (!componentSelector || !sidebarContainer) break;
    Record& it = *item(j);
    Node* copy = instantiate(*componentSelector->node(), sidebarContainer.get());
    copy->setActive(true);  // the template itself is kept hidden
    copy->setLocalScale(Vec3::one());
    if (!it.name.empty()) copy->setName(it.name);  // scripts and dumps tell the entries apart
    auto* selector = copy->getComponent<ExComponentSelector>();
    if (!selector) continue;
    selector->manager = this;
    selector->componentIndex = j;
    if (const auto* loc = localization(it); loc && selector->label)
      selector->label->setText(loc->name);
    if (auto* b = copy->getComponent<Button>())
      b->onClick.addListener([self, j] {
        if (self) self->ShowComponent(j);
      });
  }
  recordCameraDistance(cam.get(), currentPart->preview.get(), cameraDistance);
  if (cam) framingFOV_ = cam->fieldOfView;
  showTitle();
  frameModel();
  ShowComponent(-1);
}

// ---------------------------------------------------------------- selection

void ExViewer::ShowComponent(int componentIndex) {
  if (isRotating || !currentPart) return;
  selectedComponent = componentIndex;
  bool whole = !isComponent(componentIndex);
  Record& shown = *item(componentIndex);
  if (const auto* loc = localization(shown)) {
    if (descriptionLabel) descriptionLabel->setText(loc->description);
    if (componentLabel) componentLabel->setText(loc->name);
  }
  if (shown.preview) glide(shown.preview->position() - cameraDistance, kSelectDuration);
  paint(currentPart->preview.get(), whole ? mainMaterial.get() : unselectedMaterial.get());
  for (int i = 0; i < componentCount(); ++i)
    paint(item(i)->preview.get(),
          whole || i == componentIndex ? mainMaterial.get() : unselectedMaterial.get());
  if (sidebarContainer)
    for (auto* entry : sidebarContainer->getComponentsInChildren<ExComponentSelector>(false))
      entry->MarkSelection(componentIndex, componentCount());
}

// Every mesh renderer active in the tree under the preview's first child (that child included).
void ExViewer::paint(Node* preview, Material* material) {
  if (!preview || !material || preview->childCount() == 0) return;
  for (MeshRenderer* r : preview->child(0)->getComponentsInChildren<MeshRenderer>(false))
    r->material = material;
}

void ExViewer::glide(Vec3 to, double duration) {
  if (cam) glideCamera(*cam, to, duration);
}

// ---------------------------------------------------------------- explode and collapse

void ExViewer::ToggleView() {
  if (isExpanded)
    Collapse();
  else
    Explode();
}

void ExViewer::Explode() {
  if (isAnimating || isExpanded || !currentPart) return;
  isExpanded = true;
  isAnimating = true;
  Node* body = meshes(currentPart->preview);
  const int k0 = body && body->getComponentInChildren<MeshRenderer>(false) ? 1 : 0;
  moveComponents([this, k0](int i) {
    return originalComponentPositions[static_cast<size_t>(i)].y + explodedDistance * (i + k0);
  });
  if (isComponent(selectedComponent)) {
    auto k = static_cast<size_t>(selectedComponent);
    glide(originalComponentPositions[k] + Vec3{0, explodedDistance * (selectedComponent + k0), 0} -
              cameraDistance,
          explodeDuration);
  }
  setCaption("Collapse");
}

void ExViewer::ExplodeView() {
  if (isAnimating || isExpanded || !currentPart) return;
  isExpanded = true;
  isAnimating = true;
  // Every component to one height just over the body's first mesh.
  float h = kAboveTheBody;
  if (Node* body = meshes(currentPart->preview))
    if (auto* r = body->getComponentInChildren<MeshRenderer>(false))
      h = worldTop(*r) + kAboveTheBody;
  moveComponents([h](int) { return h; });
  if (isComponent(selectedComponent))
    glide(originalComponentPositions[static_cast<size_t>(selectedComponent)] + Vec3{0, h, 0} -
              cameraDistance,
          explodeDuration);
  setCaption("Collapse");
}

void ExViewer::Collapse() {
  if (isAnimating || !isExpanded || !currentPart) return;
  isExpanded = false;
  isAnimating = true;
  moveComponents([this](int i) { return originalComponentPositions[static_cast<size_t>(i)].y; });
  if (currentPart->preview)
    glide(currentPart->preview->position() - cameraDistance, explodeDuration);
  setCaption("Exploded view");
}

// Every component's preview to the height `heightOf` gives it, straight up or down; the busy flag
// clears when the first of them arrives, or at once when none moves.
void ExViewer::moveComponents(const std::function<float(int)>& heightOf) {
  Ref<ExViewer> self(this);
  auto done = [self] {
    if (self) self->isAnimating = false;
  };
  int moving = 0;
  for (int i = 0; i < componentCount(); ++i) {
    Node* preview = item(i)->preview.get();
    if (!preview) continue;
    tweens()
        .to([preview] { return preview->position().y; },
            [preview](float v) {
              Vec3 p = preview->position();
              preview->setPosition({p.x, v, p.z});
            },
            heightOf(i), explodeDuration)
        .setEase(Ease::InOutBack, kExplodeOvershoot)
        .setTarget(preview)
        .onComplete(done);
    ++moving;
  }
  if (moving == 0) isAnimating = false;  // nothing moves, nothing would clear the flag
}

void ExViewer::setCaption(const char* english) {
  if (explodeButtonLabel) explodeButtonLabel->setText(content::localizedCaption(node(), english));
  showTitle();
}

void ExViewer::showTitle() {
  if (!titleLabel || !currentPart) return;
  if (isExpanded) {
    titleLabel->setText(content::localizedCaption(node(), "Exploded View"));
    return;
  }
  if (const auto* loc = localization(*currentPart)) titleLabel->setText(loc->name);
}

// ---------------------------------------------------------------- zoom

void ExViewer::InspectComponent() { inspectZoom(cam, *this, isZooming); }

// ---------------------------------------------------------------- framing

void ExViewer::frameModel() {
  if (!cam) return;
  if (!modelArea) {
    cam->lensShift = {};
    cam->lensScale = 1;
    return;
  }
  if (!currentPart || !currentPart->preview) return;
  Node* model = currentPart->preview.get();
  // Measured about the vertical axis the model turns about, so a slow turn does not make the
  // framing breathe; measured as it stands this frame, so the view follows an explode.
  ModelEnvelope e =
      envelopeOf(model->getComponentsInChildren<MeshRenderer>(false), model->position());
  float fov = framingFOV_ > 0 ? framingFOV_ : kCollapsedFOV;
  float k = 0, tallK = 0;
  Vec2 shift, tallShift;
  bool wide = fitLens(*cam, e, fov, modelArea->screenRect(), modelAreaFill, k, shift);
  bool tall = tallModelArea &&
              fitLens(*cam, e, fov, tallModelArea->screenRect(), modelAreaFill, tallK, tallShift);
  if (!wide && !tall) return;
  // The area in use is kept until the other shows the model clearly larger, so a model near
  // the balance does not hop between them while it explodes or turns.
  constexpr float kHysteresis = 1.1f;
  if (!tall)
    inTallArea_ = false;
  else if (!wide)
    inTallArea_ = true;
  else if (inTallArea_ ? k > tallK * kHysteresis : tallK > k * kHysteresis)
    inTallArea_ = !inTallArea_;
  cam->lensScale = inTallArea_ ? tallK : k;
  cam->lensShift = inTallArea_ ? tallShift : shift;
}

// ---------------------------------------------------------------- rotation

void ExViewer::LockRotationAxis(const PointerEvent& event) {
  horizontalRotation = isHorizontalDrag(event.delta);
}

void ExViewer::TouchRotation(const PointerEvent& event) {
  if (turnCamera(cam.get(), pivot(), event.delta, rotationSensitivity, lockAxis, horizontalRotation,
                 isPinching))
    isRotating = true;
}

void ExViewer::EndRotation() {
  recordCameraDistance(cam.get(), pivot(), cameraDistance);
  isRotating = false;
}

// A desktop has a second way to turn: the right mouse button held, which moves no pointer and
// so never starts a drag or presses a button.
void ExViewer::mouseRotation() {
  if (Input::GetMouseButtonDown(kRightButton)) {
    PointerEvent first;
    first.delta = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    LockRotationAxis(first);
  }
  if (Input::GetMouseButton(kRightButton)) {
    PointerEvent move;
    move.delta = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    if (move.delta.x != 0 || move.delta.y != 0) TouchRotation(move);
  } else if (Input::GetMouseButtonUp(kRightButton)) {
    EndRotation();
  }
}

// ---------------------------------------------------------------- leaving

void ExViewer::ReturnToScan() {
  if (isReturning_) return;
  isReturning_ = true;
  // In Malay, to the Malay scan scene, as the home menu opens it.
  SceneManager::loadSceneAsync(language > 0 ? std::string(kScanScene) + "_my" : kScanScene);
}

// ---------------------------------------------------------------- helpers

int ExViewer::componentCount() const {
  return currentPart ? static_cast<int>(currentPart->subcomponents.size()) : 0;
}

Record* ExViewer::item(int index) const {
  if (isComponent(index)) return &currentPart->subcomponents[static_cast<size_t>(index)];
  return currentPart;
}

Node* ExViewer::pivot() const {
  if (!currentPart) return nullptr;
  return item(selectedComponent)->preview.get();
}

const content::Localization* ExViewer::localization(const Record& shown) const {
  if (language < 0 || language >= static_cast<int>(shown.language.size())) {
    Log::warning(shown.name + " has no texts in language " + std::to_string(language), node());
    return nullptr;
  }
  return &shown.language[static_cast<size_t>(language)];
}

}  // namespace el
