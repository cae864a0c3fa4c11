// Sections: fields | lifecycle | scanning | recognition | holograms and menu | leaving |
// tracker and coded markers | details panel and narration.

#include "scan/ARHandler.h"

#include "platform/ar/Tracker.h"
#include "platform/assets/Content.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/BackKey.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "scan/ARTrackableEventHandler.h"
#include "scan/ImageTargetTrackableEventHandler.h"
#include "scan/MarkerTrackableEventHandler.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"
#include "shell/Anchor.h"

namespace el {

// Set in onCreate and cleared in onDestroy, so it is null while no scanner exists.
Ref<ARHandler> ARHandler::Instance;

namespace {
// Accepts an empty reference, because the previews and holograms of a part are optional.
void setNodeActive(const Ref<Node>& n, bool active) {
  if (n) n->setActive(active);
}
}  // namespace

// ---------------------------------------------------------------- fields

void ARHandler::describe(Fields& f) {
  f("isScanning", isScanning);
  f("engineParts", engineParts);
  f("titleLabel", details.titleLabel);
  f("descriptionLabel", details.descriptionLabel);
  f("playIcon", details.playIcon);
  f("playLabel", details.playLabel);
  f("pauseIcon", details.pauseIcon);
  f("videoIcon", details.videoIcon);
  f("videoLabel", details.videoLabel);
  f("disabledColor", details.disabledColor);
  f("enabledColor", details.enabledColor);
  f("explodedIndicator", explodedIndicator);
  f("homeButton", homeButton);
  f("reticle", reticle);
  f("menuContainer", menuContainer);
  f("subPanel", subPanel);
  f("subMenuTemplate", subMenuTemplate);
  f("unselectedMaterial", unselectedMaterial);
  f("ARCamera", ARCamera);
  // The selection is shown by name in dumps; a value read from content is dropped.
  std::string active = activePart ? activePart->name : "";
  std::string current = currentPart ? currentPart->name : "";
  f("activePart", active);
  f("currentPart", current);
  f("localization", details.localization);
  f("trackables", trackables);
  f("trackableEventHandlers", trackableEventHandlers);
  f("beep", details.beep);
  f("isNarrating", details.narrating);
  f("audioSource", details.audioSource);
  f("useAutoNarration", details.useAutoNarration);
  f("_markerTrackable", _markerTrackable);
  f("lockCenter", lockCenter);
}

void ARHandler::describeMethods(Methods& m) {
  m("EnableScan", this, &ARHandler::EnableScan);
  m("StopScan", this, &ARHandler::StopScan);
  m("ClearDetails", this, &ARHandler::ClearDetails);
  m("LockCenter", this, &ARHandler::LockCenter);
  m("GoHome", this, &ARHandler::GoHome);
  m("OnTrackerInitialized", this, &ARHandler::OnTrackerInitialized);
  m("ChangeLanguage", this, &ARHandler::ChangeLanguage);
  m("PlayStopNarration", this, &ARHandler::PlayStopNarration);
  m("StopNarration", this, &ARHandler::StopNarration);
  m("OpenVideoLink", this, &ARHandler::OpenVideoLink);
}

// ---------------------------------------------------------------- lifecycle

void ARHandler::onCreate() {
  Instance = this;
  details.audioSource = node()->getComponent<AudioSource>();
  // Collected on creation because onStart's EnableScan(true) reaches ClearDetails, which walks
  // this list.
  trackableEventHandlers.clear();
  for (auto* h : findObjectsOfType<ARTrackableEventHandler>(false))
    trackableEventHandlers.emplace_back(h);
  activePart = nullptr;
  details.localization = Prefs::GetInt("language", 0);
  // The learner's choice in the settings panel holds over the scene's own setting, as in the
  // other scan scenes.
  if (Prefs::HasKey("autoNarration"))
    details.useAutoNarration = Prefs::GetInt("autoNarration", 0) == 1;
}

// The order matters: the trackables are gathered before EnableScan(true), which switches tracking
// on for each of them, and a remembered part is restored only after that call, since OnFound
// selects a part only while scanning.
void ARHandler::onStart() {
  markerManager = &tracker().markerManager();
  // The ids returned here are kept for onDestroy; the callbacks capture this component, so they
  // must not outlive it.
  foundSub_ =
      markerManager->registerMarkerFound([this](const MarkerTarget& t) { OnMarkerFound(t); });
  lostSub_ = markerManager->registerMarkerLost([this](const MarkerTarget& t) { OnMarkerLost(t); });
  trackables.clear();
  for (Trackable* t : tracker().trackables()) trackables.emplace_back(t);
  if (homeButton) tweenAnchorPosX(homeButton.get(), 0, 0.5).setEase(Ease::OutCubic).setDelay(1.5);
  BackKey::add(this, BackLevel::Screen, [this] { return Back(); });
  // chosenPart is one-based, with 0 for none. With 5 parts, a stored 5 restores engineParts[4],
  // while 0 or 6 leaves the scanner searching.
  int k = Prefs::GetInt("chosenPart", 0);
  EnableScan(true);
  if (k >= 1 && static_cast<size_t>(k) <= engineParts.size())
    OnReturn(engineParts[static_cast<size_t>(k - 1)]);
}

bool ARHandler::Back() {
  // The shown part is the screen itself: its card in view would bring it back at once.
  GoHome();
  return true;
}

// Picks a picture by aim: the handler hit by the camera's forward ray is told through Found. Once
// a part is selected isScanning is false and the ray is no longer cast.
void ARHandler::onFrame() {
  if (!isScanning || !ARCamera) return;
  // The picture under the centre of the view: only tracked pictures have their collider on.
  RaycastHit hit;
  if (!Physics::raycast(Physics::forwardRay(*ARCamera->node()), hit)) return;
  if (auto* h = hit.node->getComponent<ImageTargetTrackableEventHandler>()) h->Found();
}

void ARHandler::onDestroy() {
  BackKey::remove(this);
  // markerManager is null if onStart never ran, and then there is nothing to unregister.
  if (markerManager) {
    markerManager->unregisterMarkerFound(foundSub_);
    markerManager->unregisterMarkerLost(lostSub_);
  }
  // Cleared only when it still names this scanner, so a newer one that has taken the place is
  // kept.
  if (Instance.get() == this) Instance.reset();
}

// Forgets the part at quitting, so the next launch starts by searching instead of restoring it
// through onStart.
void ARHandler::onQuit() { Prefs::DeleteKey("chosenPart"); }

// ---------------------------------------------------------------- scanning

void ARHandler::EnableScan(bool status) {
  lockCenter = false;
  isScanning = status;
  Prefs::DeleteKey("centerLock");
  if (status) {
    ClearDetails();
    // The focus mode is set between stopping and restarting the device tracker; deviceTracker
    // stays null until OnTrackerInitialized, and then only the focus mode is set.
    if (deviceTracker) deviceTracker->stop();
    tracker().setFocusMode(FocusMode::ContinuousAuto);
    if (deviceTracker) deviceTracker->start();
    // Covers all parts, not just the selected one, because holograms of other parts may have been
    // left active; ClearDetails only handles the preview and centre hologram of the selection.
    for (auto& p : engineParts) {
      setNodeActive(p.hologram, false);
      setNodeActive(p.markerHologram, false);
      setNodeActive(p.preview, false);
      setNodeActive(p.centerHologram, false);
    }
    for (auto& t : trackables)
      if (t) t->setTrackingEnabled(true);
  } else {
    // Only the targets in view keep tracking while a part is selected.
    std::vector<Trackable*> inView;
    for (auto& t : trackables)
      if (t && t->status() != TrackingStatus::NO_POSE) inView.push_back(t.get());
    for (auto& t : trackables)
      if (t) t->setTrackingEnabled(false);
    for (Trackable* t : inView) t->setTrackingEnabled(true);
  }
  StopNarration();
}

// Goes further than EnableScan(false) by stopping the device tracker too; EnableScan(true) starts
// it again.
void ARHandler::StopScan() {
  EnableScan(false);
  if (deviceTracker) deviceTracker->stop();
}

// Puts the selection away and returns the panel to its searching state. It does not touch
// isScanning, which is EnableScan's to set.
void ARHandler::ClearDetails() {
  highlight_.clear();
  if (explodedIndicator) explodedIndicator->node()->setActive(false);
  if (subPanel) subPanel->HideButton();
  // Both pointers are visited because the item shown may be a sub-component with its own preview
  // and centre hologram; when they are the same record the second pass changes nothing. They are
  // reset only after this loop has used them.
  for (content::Component* c : {static_cast<content::Component*>(activePart), currentPart}) {
    if (!c) continue;
    setNodeActive(c->preview, false);
    setNodeActive(c->centerHologram, false);
  }
  activePart = nullptr;
  currentPart = nullptr;
  details.showSearching();
  for (auto& h : trackableEventHandlers) {
    if (!h) continue;
    // This has to come before the collider check below, which turns the collider on again for
    // pictures in view.
    h->EnableComponents(false);
    // A picture still in view gets no new status change, so its collider is switched back on
    // here: the centre ray must be able to pick it again.
    if (auto* pic = dynamic_cast<ImageTargetTrackableEventHandler*>(h.get());
        pic && pic->collider && pic->trackable() &&
        isShown(pic->statusFilter, pic->trackable()->status()))
      pic->collider->setEnabled(true);
  }
  if (reticle) tweenScale(reticle->node(), Vec3::one(), 0.5).setEase(Ease::OutBack);
}

// Restores a part chosen before the scene was left, with no target needed in view. Must be called
// while scanning: otherwise OnFound takes its already-selected branch and does not change the
// selection.
void ARHandler::OnReturn(content::Part& data) {
  OnFound(data);
  StopNarration();  // a returning part is not narrated
  // OnFound's selecting path does not call ToggleHologram, so the centre hologram is raised here.
  setNodeActive(data.centerHologram, true);
  // The renderers are looked up from the parent, so meshes placed beside the hologram node are
  // switched on as well; a missing hologram or one without a parent is skipped.
  for (const Ref<Node>& n : {data.centerHologram, data.hologram}) {
    Node* parent = n ? n->parent() : nullptr;
    if (!parent) continue;
    for (auto* r : parent->getComponentsInChildren<MeshRenderer>(false)) r->setEnabled(true);
  }
}

// ---------------------------------------------------------------- recognition

void ARHandler::OnFound(content::Part& data) {
  if (!isScanning) {
    Log::info(std::string("lockCenter: ") + (lockCenter ? "True" : "False"));
    Log::info("currentPart: " + (currentPart ? currentPart->name : std::string()));
    if (&data != activePart) {
      ShowHologram(data.hologram.get(), false);  // another part's picture stays dark
    } else if (!lockCenter) {
      // currentPart rather than data, because a sub-component may be chosen and then its hologram
      // is the one to return.
      ToggleHologram(currentPart, true);  // the tracked hologram returns over the target
    }
    return;
  }
  if (reticle) tweenScale(reticle->node(), Vec3{}, 0.5).setEase(Ease::OutQuad);
  // Must precede the details and the menu: it ends with StopNarration, which would cut off the
  // narration that SetDetails starts.
  EnableScan(false);
  activePart = &data;
  currentPart = &data;
  SetDetails(data);
  buildMenu(data);
  if (explodedIndicator) {
    Node* button = explodedIndicator->node();
    button->setActive(data.hasExplodedView);
    if (data.hasExplodedView) {
      // Listeners from earlier selections are dropped first; otherwise one press would also open
      // the parts selected before. The new listener holds a pointer into engineParts, so the
      // records must stay where they are.
      explodedIndicator->onClick.removeAllListeners();
      Ref<ARHandler> self(this);
      content::Part* part = &data;
      explodedIndicator->onClick.addListener([self, part] {
        if (self) self->GoToExplodedView(*part);
      });
    }
  }
}

// Moves the item shown to the centre when the selected part's target is lost. Other parts are
// ignored, and with the centre locked the hologram is there already.
void ARHandler::OnLost(content::Part& data) {
  if (&data == activePart && !lockCenter) ToggleHologram(currentPart, false);
}

// Locking moves the hologram to the centre at once. Unlocking only clears the flag; the next
// OnFound for the selected part brings the hologram back over the target.
void ARHandler::LockCenter(bool status) {
  lockCenter = status;
  if (status) ToggleHologram(currentPart, false);
}

// ---------------------------------------------------------------- holograms and menu

void ARHandler::ToggleHologram(content::Component* engineComponent, bool showHologram) {
  if (!engineComponent) return;
  // Exactly one of the tracked and the centre hologram is drawn.
  engineComponent->EnableHolograms(showHologram);
  setNodeActive(engineComponent->centerHologram, !showHologram);
  engineComponent->EnableCenterHolograms(!showHologram);
}

// Switches a single node together with its renderers, colliders and canvases. Unlike
// ToggleHologram it raises no centre hologram in exchange, so it suits parts that should simply
// stay dark.
void ARHandler::ShowHologram(Node* obj, bool status) {
  if (!obj) return;
  obj->setActive(status);
  enableRenderersCollidersCanvases(obj, status);
}

// Menu entries call this to show the part or one of its sub-components. Only currentPart changes;
// activePart stays the recognised part, against which OnFound and OnLost compare.
void ARHandler::SetComponent(content::Component& data) {
  if (currentPart) {
    // The item shown so far gives way; the new item's own hologram is left for ToggleHologram.
    if (currentPart->hologram != data.hologram) ShowHologram(currentPart->hologram.get(), false);
    setNodeActive(currentPart->preview, false);
    setNodeActive(currentPart->centerHologram, false);
  }
  currentPart = &data;
  SetDetails(data);
  // With a target tracked the item appears over it, otherwise in the centre.
  ToggleHologram(&data, anyTracked());
  setNodeActive(data.preview, true);
  if (activePart) {
    auto& subs = activePart->subcomponents;
    // Found by address, so data must be an element of the part's own list. The part itself is not
    // in that list and keeps -1, which showChosen takes as the whole part.
    int index = -1;
    for (size_t i = 0; i < subs.size(); ++i)
      if (&subs[i] == &data) index = static_cast<int>(i);
    showChosen(*activePart, index);
  }
}

// The menu lists the part first and its sub-components after it, hence index + 1: -1 marks entry
// 0, the part, and sub-component 2 marks entry 3.
void ARHandler::showChosen(content::Part& part, int index) {
  SubcomponentSelector::MarkChosen(menuContainer.get(),
                                   subMenuTemplate ? subMenuTemplate->node() : nullptr, index + 1);
  highlight_.showSubcomponent(part, index, unselectedMaterial.get(), node());
}

// Rebuilds the menu from the template for a newly selected part. Old entries go before the empty
// check, so a part without sub-components does not keep the previous part's menu.
void ARHandler::buildMenu(content::Part& data) {
  Node* container = menuContainer.get();
  Node* templ = subMenuTemplate ? subMenuTemplate->node() : nullptr;
  if (container) {
    for (auto& child : container->children())
      if (child.get() != templ) child->destroy();  // a template kept in the list stays
  }
  if (data.subcomponents.empty()) {
    if (subPanel) subPanel->HideButton();
    return;
  }
  if (!container || !templ) {
    Log::error("ARHandler: the sub-component menu needs menuContainer and subMenuTemplate", node());
    return;
  }
  // The part leads the list so that the learner can go back from a sub-component to the whole;
  // showChosen relies on this order.
  std::vector<content::Component*> items{&data};
  for (auto& s : data.subcomponents) items.push_back(&s);
  Ref<ARHandler> self(this);
  for (content::Component* e : items) {
    Node* entry = instantiate(*templ, container);
    entry->setName(e->name);  // so dumps and scripts can tell the entries apart
    entry->setPosition(Vec3{});
    entry->setRotation(Quat{});
    entry->setActive(true);
    auto* selector = entry->getComponent<SubcomponentSelector>();
    if (!selector) continue;
    if (selector->label) {
      const content::Localization* l = e->detail ? languageOf(*e->detail) : nullptr;
      if (!l)
        Log::error("ARHandler: the menu entry \"" + e->name + "\" has no detail text", node());
      // Without a language entry the record's own name serves as the label, so the entry stays
      // usable.
      selector->label->setText(l ? l->name : e->name);
    }
    if (Button* b = selector->actionButton.get()) {
      b->onClick.removeAllListeners();
      // Keeps a pointer to the record, so the part's subcomponents must not be resized while these
      // entries exist.
      b->onClick.addListener([self, e] {
        if (self) self->SetComponent(*e);
      });
    }
  }
  // A new selection starts with the whole part marked.
  showChosen(data, -1);
  if (subPanel) subPanel->ShowButton();
}

bool ARHandler::anyTracked() const {
  for (auto& t : trackables)
    if (t && t->status() != TrackingStatus::NO_POSE) return true;
  return false;
}

// ---------------------------------------------------------------- leaving

void ARHandler::GoToExplodedView(content::Part& data) {
  if (!data.hasExplodedView) return;
  Prefs::SetInt("centerLock", 1);
  Prefs::SetInt("chosenPart", data.index);
  // No origin: the viewer reads the one-based index and returns to "Scan v3" (ExViewer2.h).
  Prefs::DeleteKey("viewerOrigin");
  SceneManager::loadSceneAsync("ExplodedViewer2");
}

// Both keys are removed before leaving, so the next visit to the scanner begins with a search and
// not with the old part.
void ARHandler::GoHome() {
  Prefs::DeleteKey("chosenPart");
  Prefs::DeleteKey("centerLock");
  Anchor::GoHomeFrom(node(), "ARHandler");
}

// ---------------------------------------------------------------- tracker and coded markers

void ARHandler::OnTrackerInitialized() { deviceTracker = &tracker().devicePoseTracker(); }

// Looked up on first need and then kept; while none is found, each call searches again.
MarkerTrackableEventHandler* ARHandler::markerTrackable() {
  if (!_markerTrackable) {
    auto all = findObjectsOfType<MarkerTrackableEventHandler>(false);
    if (!all.empty()) _markerTrackable = all.front();
  }
  return _markerTrackable.get();
}

// Turns a marker id into a checked position in engineParts. With 4 parts, id 3 gives 2, while ids
// 0 and 5 give -1 with an error logged.
int ARHandler::markerPart(const MarkerTarget& target) const {
  // Only numeric ids name parts; a text or bytes id reads as 0, so as position -1.
  const MarkerInstanceId& id = target.instanceId;
  long long i =
      id.dataType == MarkerDataType::Numeric ? static_cast<long long>(id.numericValue) - 1 : -1;
  // The negative test comes first, because -1 cast to unsigned would become a huge number.
  if (i < 0 || static_cast<unsigned long long>(i) >= engineParts.size()) {
    Log::error("partID " + std::to_string(i) + " out of index");
    return -1;
  }
  // Records cannot be null; a slot left empty in content (no detail) is the missing part.
  if (!engineParts[static_cast<size_t>(i)].detail) {
    Log::error("engineParts[partID] " + std::to_string(i) + " is null");
    return -1;
  }
  return static_cast<int>(i);
}

void ARHandler::OnMarkerFound(const MarkerTarget& target) {
  Log::info("Coded marker detected: " + GetMarkerString(target));
  // The container is activated before the id is checked, so this happens even for a marker that
  // names no part.
  if (MarkerTrackableEventHandler* m = markerTrackable())
    if (Node* c = m->container(); c && !c->activeSelf()) c->setActive(true);
  int i = markerPart(target);
  if (i < 0) return;
  content::Part& part = engineParts[static_cast<size_t>(i)];
  // While scanning this selects the part, so activePart in the test below is the value after the
  // call, not before it.
  OnFound(part);
  // Drawn over the marker only when it is the selected part and the centre is free: another
  // part's marker stays dark and a locked centre stays, as with pictures.
  if (&part != activePart || lockCenter) return;
  // On the marker itself: the slot (which sees every marker in view) follows this one, and a
  // part that also has a picture shows its marker's hologram, not the picture's.
  if (target.slot) tracker().followMarker(*target.slot, target.instanceId);
  setNodeActive(part.markerHologram ? part.markerHologram : part.hologram, true);
  part.EnableHolograms(true);
}

void ARHandler::OnMarkerLost(const MarkerTarget& target) {
  Log::info("Coded marker lost: " + GetMarkerString(target));
  int i = markerPart(target);
  if (i < 0) return;
  content::Part& part = engineParts[static_cast<size_t>(i)];
  // The marker's hologram leaves with it: the slot may now stand on another marker in view.
  setNodeActive(part.markerHologram, false);
  // Once the marker is gone, the selected item moves to the centre; for other parts only the
  // marker hologram is switched off.
  if (&part == activePart && !lockCenter) ToggleHologram(currentPart, false);
}

std::string ARHandler::GetMarkerString(const MarkerTarget& marker) const {
  return marker.instanceId.text();
}

std::string ARHandler::GetMarkerDataType(const MarkerTarget& marker) const {
  switch (marker.instanceId.dataType) {
    case MarkerDataType::Bytes:
      return "Bytes";
    case MarkerDataType::String:
      return "String";
    case MarkerDataType::Numeric:
      return "Numeric";
  }
  // Reached only by a value outside the three named types, which yields an empty string.
  return {};
}

std::optional<MarkerImage> ARHandler::GetMarkerImage(const MarkerTarget& marker) const {
  const MarkerImage* img = marker.instanceImage.get();
  if (!img) {
    Log::info("Marker instance image is missing: " + GetMarkerString(marker));
    return std::nullopt;
  }
  // Four bytes a pixel are expected, so a 2 by 3 image must hold 24. The sizes are checked for
  // being positive before the cast to size_t, and the product is formed in size_t to avoid int
  // overflow.
  if (img->width <= 0 || img->height <= 0 ||
      img->rgba.size() != static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4) {
    Log::error("Marker instance image of " + GetMarkerString(marker) + " does not match its size");
    return std::nullopt;
  }
  return *img;
}

// ---------------------------------------------------------------- details panel and narration

const content::Localization* ARHandler::languageOf(const content::Detail& detail) const {
  return details.languageOf(detail.language, "Detail \"" + detail.name + "\"");
}

// The preview is shown even when the detail is missing; only the text and narration are then left
// as they are.
void ARHandler::SetDetails(content::Component& data) {
  setNodeActive(data.preview, true);
  if (!data.detail) {
    Log::error("ARHandler: \"" + data.name + "\" has no detail", node());
    return;
  }
  SetDetails(*data.detail);
}

void ARHandler::SetDetails(const content::Detail& detail) {
  const content::Localization* l = languageOf(detail);
  // Without a language entry the panel and any running narration stay unchanged.
  if (!l) return;
  details.show(l, detail.name, detail.videoURL);
  // A narration running is replaced.
  if (details.narrating) details.stop();
  // Passed as not started by the control, unlike in PlayStopNarration, so the two requests can be
  // told apart.
  details.start(PlayNarration(Ref<content::Detail>(&detail), false));
}

Task ARHandler::PlayNarration(Ref<content::Detail> data, bool ignoreAutoNarration) {
  return details.narrate({.clip =
                              [this, data](bool description) {
                                // The language is looked up when the clip is asked for, not when
                                // the task is created, and a null detail is passed on as no entry.
                                return PartDetails::clipOf(data ? languageOf(*data) : nullptr,
                                                           description);
                              },
                          .fromControl = ignoreAutoNarration});
}

// One control for both directions: it stops what is playing, or else starts the selected part's
// narration. While searching with nothing playing it does nothing.
void ARHandler::PlayStopNarration() {
  if (details.playing()) {
    details.stop();
  } else if (activePart) {
    if (!activePart->detail) {
      Log::error("ARHandler: \"" + activePart->name + "\" has no detail", node());
      return;
    }
    details.start(PlayNarration(activePart->detail, true));
  }
}

void ARHandler::StopNarration() { details.stop(); }

void ARHandler::ChangeLanguage(int index) { details.changeLanguage(activePart, index); }

void ARHandler::OpenVideoLink() { details.openVideoLink(activePart); }

}  // namespace el
