// Sections: fields | lifecycle | marker callbacks | controls | restore and narration | display
// helpers.

#include "scan/ScannerHandler.h"

#include "platform/ar/MarkerManager.h"
#include "platform/ar/Tracker.h"
#include "platform/assets/Content.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/BackKey.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "scan/ScanAnimator.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"
#include "shell/Anchor.h"

namespace el {

namespace {
void setNodeActive(const Ref<Node>& n, bool active) {
  if (n) n->setActive(active);
}
}  // namespace

// ---------------------------------------------------------------- fields

void ScannerHandler::describe(Fields& f) {
  f("isScanEnabled", isScanEnabled);
  f("audioSource", details.audioSource);
  f("beep", details.beep);
  // Run-time state shown by its text in dumps; a value read from content is dropped.
  std::string target = lastTarget ? GetMarkerString(*lastTarget) : "";
  f("lastTarget", target);
  f("isAudioRoutineRunning", details.narrating);
  f("isTrackingOtherPart", isTrackingOtherPart);
  std::string active = activePart ? activePart->name : "";
  f("activePart", active);
  f("engineParts", engineParts);
  f("localization", details.localization);
  f("useAutoNarration", details.useAutoNarration);
  f("titleLabel", details.titleLabel);
  f("descriptionLabel", details.descriptionLabel);
  f("reticle", reticle);
  f("playIcon", details.playIcon);
  f("playLabel", details.playLabel);
  f("pauseIcon", details.pauseIcon);
  f("videoIcon", details.videoIcon);
  f("videoLabel", details.videoLabel);
  f("disabledColor", details.disabledColor);
  f("enabledColor", details.enabledColor);
  f("explodedIndicator", explodedIndicator);
  f("homeButton", homeButton);
  f("menuContainer", menuContainer);
  f("subPanel", subPanel);
  f("subMenuTemplate", subMenuTemplate);
  f("unselectedMaterial", unselectedMaterial);
  f("partID", partID);
}

void ScannerHandler::describeMethods(Methods& m) {
  m("StartScan", this, &ScannerHandler::StartScan);
  m("StopScan", this, &ScannerHandler::StopScan);
  m("PlayStopNarration", this, &ScannerHandler::PlayStopNarration);
  m("OpenVideoLink", this, &ScannerHandler::OpenVideoLink);
  m("ChangeLanguage", this, &ScannerHandler::ChangeLanguage);
  m("SelectComponent", this, &ScannerHandler::SelectComponent);
  m("GoToExplodedView", this, &ScannerHandler::GoToExplodedView);
  m("GoHome", this, &ScannerHandler::GoHome);
  m("OnTrackerInitialized", this, &ScannerHandler::OnTrackerInitialized);
}

// ---------------------------------------------------------------- lifecycle

void ScannerHandler::onStart() {
  markerManager = &tracker().markerManager();
  foundSub_ =
      markerManager->registerMarkerFound([this](const MarkerTarget& t) { OnMarkerDetected(t); });
  lostSub_ = markerManager->registerMarkerLost([this](const MarkerTarget& t) { OnMarkerLost(t); });
  details.useAutoNarration = Prefs::GetInt("autoNarration", 0) == 1;
  details.localization = Prefs::GetInt("language", 0);
  if (homeButton) tweenAnchorPosX(homeButton.get(), 0, 0.5).setEase(Ease::OutCubic).setDelay(1.5);
  BackKey::add(this, BackLevel::Screen, [this] { return Back(); });
  int chosen = Prefs::GetInt("chosenPart", -1);
  if (chosen < 0) {
    StartScan();
  } else if (static_cast<size_t>(chosen) >= engineParts.size()) {
    // A stored position this table does not have (another scene's, or stale): search instead.
    Log::warning("ScannerHandler: \"chosenPart\" " + std::to_string(chosen) +
                     " is not a position of the part table; scanning",
                 node());
    StartScan();
  } else {
    LoadSavedMarker(chosen);
  }
}

bool ScannerHandler::Back() {
  // The shown part is the screen itself, not a level of its own: while its marker stays in view
  // it would be found again at once, and the back key would never get the learner home.
  auto animators = findObjectsOfType<ScanAnimator>(false);
  if (!animators.empty())
    animators.front()->GoHome();
  else
    GoHome();  // a scene without its curtain: the scanner's own way home
  return true;
}

void ScannerHandler::onDestroy() {
  BackKey::remove(this);
  if (!markerManager) return;
  markerManager->unregisterMarkerFound(foundSub_);
  markerManager->unregisterMarkerLost(lostSub_);
}

void ScannerHandler::onQuit() {
  Prefs::DeleteKey("chosenPart");
  Prefs::DeleteKey("viewerOrigin");
}

// ---------------------------------------------------------------- marker callbacks

void ScannerHandler::OnMarkerDetected(const MarkerTarget& marker) {
  Log::info("Marker detected: " + GetMarkerString(marker));
  lastTarget = marker;
  int position = positionOf(marker);
  if (!isScanEnabled) {
    // A marker that names no part is neither the shown part's nor another part's.
    if (position < 0) return;
    if (position == partID) {
      if (activePart) {
        setNodeActive(activePart->centerHologram, false);
        setNodeActive(activePart->hologram, true);
      }
      isTrackingOtherPart = false;
    } else {
      if (activePart) setNodeActive(activePart->hologram, false);
      isTrackingOtherPart = true;
    }
    return;
  }
  if (position < 0) {
    // A stray marker (not of this table) leaves the scanner searching.
    Log::info("Unknown Component");
    return;
  }
  if (!selectPart(position)) return;
  content::Part& part = engineParts[static_cast<size_t>(partID)];
  showRecord(part);
  showPartOffers(part);
}

void ScannerHandler::OnMarkerLost(const MarkerTarget& marker) {
  Log::info("Marker lost: " + GetMarkerString(marker));
  // "Another part is tracked" follows the markers still in view, so StartScan never adopts a
  // marker that has gone and does adopt one that stayed when the shown part's own has left.
  const MarkerTarget* other = otherPartMarker();
  bool wasTrackingOther = isTrackingOtherPart;
  if (!other) isTrackingOtherPart = false;
  if (isScanEnabled) {
    activePart = nullptr;
    return;
  }
  if (!activePart) return;
  if (partMarkerInView()) {
    // Only another part's marker left: the hologram goes back over the part's own.
    if (wasTrackingOther && !isTrackingOtherPart) setNodeActive(activePart->hologram, true);
    return;
  }
  // Its marker has gone: the centre shows it, and nothing of it is left on the marker slot,
  // which may still see other markers.
  setNodeActive(activePart->centerHologram, true);
  setNodeActive(activePart->hologram, false);
  if (other) isTrackingOtherPart = true;
}

// ---------------------------------------------------------------- controls

void ScannerHandler::StartScan() {
  isScanEnabled = true;
  restartTracking();
  const MarkerTarget* other = isTrackingOtherPart ? otherPartMarker() : nullptr;
  isTrackingOtherPart = other != nullptr;
  if (other) {
    if (subPanel) subPanel->HideButton();
    if (activePart) {
      setNodeActive(activePart->preview, false);
      setNodeActive(activePart->centerHologram, false);
    }
    // The other part's marker is selected as in a search (a copy: the callback may change the
    // marker manager's list).
    MarkerTarget target = *other;
    OnMarkerDetected(target);
    isScanEnabled = false;
  } else if (partMarkerInView()) {
    isScanEnabled = false;  // the shown part's marker is still there: it stays
  } else {
    resetToSearching();
  }
}

void ScannerHandler::StopScan() {
  isScanEnabled = false;
  if (deviceTracker) deviceTracker->stop();
  if (activePart && partID >= 0 && static_cast<size_t>(partID) < engineParts.size() &&
      !engineParts[static_cast<size_t>(partID)].subcomponents.empty() && subPanel)
    subPanel->ClosePanel();
}

void ScannerHandler::PlayStopNarration() {
  if (details.playing())
    details.stop();
  else if (activePart)
    details.start(StartNarration(*activePart, true));
}

void ScannerHandler::OpenVideoLink() { details.openVideoLink(activePart); }

void ScannerHandler::ChangeLanguage(int index) { details.changeLanguage(activePart, index); }

void ScannerHandler::SelectComponent(int index) {
  if (partID < 0 || isEmptyEntry(partID)) {
    Log::warning("ScannerHandler: SelectComponent without a selected part", node());
    return;
  }
  if (activePart) {
    setNodeActive(activePart->hologram, false);
    setNodeActive(activePart->preview, false);
    setNodeActive(activePart->centerHologram, false);
  }
  content::Part& part = engineParts[static_cast<size_t>(partID)];
  if (index >= 0 && static_cast<size_t>(index) < part.subcomponents.size())
    activePart = &part.subcomponents[static_cast<size_t>(index)];
  else
    activePart = &part;
  showTexts(*activePart);
  if (!activePart->hologram)
    Log::info("activePart.hologram is null");
  else
    Log::info("activePart = " + activePart->name);
  // Over the marker only while the part's own marker is in view.
  if (partMarkerInView())
    setNodeActive(activePart->hologram, true);
  else
    setNodeActive(activePart->centerHologram, true);
  setNodeActive(activePart->preview, true);
  showChosen(part, index);
  if (details.useAutoNarration) restartNarration(*activePart);
}

void ScannerHandler::showChosen(content::Part& part, int index) {
  SubcomponentSelector::MarkChosen(menuContainer.get(),
                                   subMenuTemplate ? subMenuTemplate->node() : nullptr, index + 1);
  highlight_.showSubcomponent(part, index, unselectedMaterial.get(), node());
}

void ScannerHandler::GoToExplodedView() {
  if (partID < 0 || static_cast<size_t>(partID) >= engineParts.size()) return;  // nothing chosen
  if (!engineParts[static_cast<size_t>(partID)].hasExplodedView) return;
  Prefs::SetInt("chosenPart", partID);
  // The viewer returns here, and reads "chosenPart" as this table's position (ExViewer2.h).
  if (Scene* scene = node()->scene()) Prefs::SetString("viewerOrigin", scene->name());
  SceneManager::loadSceneAsync("ExplodedViewer2");
}

void ScannerHandler::GoHome() {
  Prefs::DeleteKey("chosenPart");
  Prefs::DeleteKey("viewerOrigin");
  Anchor::GoHomeFrom(node(), "ScannerHandler");
}

void ScannerHandler::OnTrackerInitialized() { deviceTracker = &tracker().devicePoseTracker(); }

// ---------------------------------------------------------------- restore and narration

void ScannerHandler::LoadSavedMarker(int id) {
  if (!selectPart(id)) return;
  content::Part& part = engineParts[static_cast<size_t>(partID)];
  showTexts(part);
  showPartOffers(part);
  setNodeActive(part.centerHologram, true);
  // On the marker once its marker is seen, not over another marker in view meanwhile.
  setNodeActive(part.hologram, partMarkerInView());
}

Task ScannerHandler::StartNarration(content::Component part, bool ignoreAutoNarration) {
  return details.narrate(
      {.clip = [this, part = std::move(part)](
                   bool description) { return PartDetails::clipOf(languageOf(part), description); },
       .fromControl = ignoreAutoNarration,
       .startsNextFrame = true,
       .descriptionAfterPause = true});
}

std::string ScannerHandler::GetMarkerString(const MarkerTarget& marker) const {
  return marker.instanceId.text();
}

// ---------------------------------------------------------------- display helpers

void ScannerHandler::standOnPartMarker() {
  // The holograms are children of the marker slot, which sees every marker in view.
  for (Trackable* t : tracker().trackables())
    if (t->isMarker())
      tracker().followMarker(*t, MarkerInstanceId::numeric(static_cast<std::uint64_t>(partID) + 1));
}

void ScannerHandler::restartTracking() {
  if (deviceTracker) deviceTracker->stop();
  tracker().setFocusMode(FocusMode::ContinuousAuto);
  if (deviceTracker) deviceTracker->start();
}

void ScannerHandler::resetToSearching() {
  highlight_.clear();
  setNodeActive(explodedIndicator, false);
  if (subPanel) subPanel->HideButton();
  if (activePart) {
    setNodeActive(activePart->preview, false);
    setNodeActive(activePart->centerHologram, false);
    activePart = nullptr;
  }
  details.showSearching();
  PlayStopNarration();  // stops a running narration; with no part it starts none
  if (reticle) tweenScale(reticle->node(), Vec3::one(), 0.5).setEase(Ease::OutBack);
}

void ScannerHandler::showRecord(const content::Component& record) {
  showTexts(record);
  clearMenu();
  restartNarration(record);
}

bool ScannerHandler::isEmptyEntry(int position) const {
  // Records cannot be null: an entry left empty in content ({}) has no texts to show.
  return position < 0 || static_cast<size_t>(position) >= engineParts.size() ||
         engineParts[static_cast<size_t>(position)].language.empty();
}

int ScannerHandler::positionOf(const MarkerTarget& marker) const {
  const MarkerInstanceId& id = marker.instanceId;
  if (id.dataType != MarkerDataType::Numeric || id.numericValue == 0 ||
      id.numericValue > engineParts.size())
    return -1;
  return static_cast<int>(id.numericValue - 1);
}

const MarkerTarget* ScannerHandler::otherPartMarker() const {
  if (!markerManager) return nullptr;
  auto isOther = [this](const MarkerTarget& m) {
    int p = positionOf(m);
    return p >= 0 && p != partID;
  };
  const auto& active = markerManager->activeMarkers();
  if (lastTarget && isOther(*lastTarget))
    if (const MarkerTarget* m = markerManager->findActive(lastTarget->instanceId)) return m;
  for (auto it = active.rbegin(); it != active.rend(); ++it)
    if (isOther(*it)) return &*it;
  return nullptr;
}

bool ScannerHandler::partMarkerInView() const {
  if (!markerManager || partID < 0) return false;
  for (const MarkerTarget& m : markerManager->activeMarkers())
    if (positionOf(m) == partID) return true;
  return false;
}

bool ScannerHandler::selectPart(int position) {
  partID = position;
  isTrackingOtherPart = false;
  isScanEnabled = false;
  if (reticle) tweenScale(reticle->node(), Vec3{}, 0.5).setEase(Ease::OutQuad);
  if (isEmptyEntry(partID)) {
    Log::info("Unknown Component");
    return false;
  }
  for (size_t i = 0; i < engineParts.size(); ++i) {
    content::Part& p = engineParts[i];
    bool selected = static_cast<int>(i) == partID;
    setNodeActive(p.hologram, selected);
    setNodeActive(p.preview, selected);
    setNodeActive(p.centerHologram, false);
  }
  activePart = &engineParts[static_cast<size_t>(partID)];
  standOnPartMarker();
  return true;
}

void ScannerHandler::showPartOffers(content::Part& part) {
  buildMenu(part);
  setNodeActive(explodedIndicator, part.hasExplodedView);
}

void ScannerHandler::clearMenu() {
  highlight_.clear();
  Node* container = menuContainer.get();
  if (!container) return;
  Node* templ = subMenuTemplate ? subMenuTemplate->node() : nullptr;
  for (auto& child : container->children())
    if (child.get() != templ) child->destroy();  // a template kept in the list stays
}

void ScannerHandler::buildMenu(content::Part& part) {
  clearMenu();
  if (part.subcomponents.empty()) {
    if (subPanel) subPanel->HideButton();
    return;
  }
  Node* container = menuContainer.get();
  Node* templ = subMenuTemplate ? subMenuTemplate->node() : nullptr;
  if (!container || !templ) {
    Log::error("ScannerHandler: the sub-component menu needs menuContainer and subMenuTemplate",
               node());
    return;
  }
  Ref<ScannerHandler> self(this);
  for (int index = -1; index < static_cast<int>(part.subcomponents.size()); ++index) {
    const content::Component& item =
        index < 0 ? part : part.subcomponents[static_cast<size_t>(index)];
    // At the origin, no rotation, under the container (world values kept), at its own scale.
    Node* entry = instantiate(*templ, container);
    entry->setPosition(Vec3{});
    entry->setRotation(Quat{});
    entry->setLocalScale(Vec3::one());
    entry->setName(item.name);  // so dumps and scripts can tell the entries apart
    entry->setActive(true);
    auto* selector = entry->getComponent<SubcomponentSelector>();
    if (!selector) continue;
    if (Button* b = selector->actionButton.get()) {
      b->onClick.removeAllListeners();
      b->onClick.addListener([self, index] {
        if (self) self->SelectComponent(index);
      });
    }
    if (selector->label) {
      const content::Localization* l = languageOf(item);
      selector->label->setText(l ? l->name : item.name);
    }
  }
  showChosen(part, -1);
  if (subPanel) subPanel->ShowButton();
}

void ScannerHandler::showTexts(const content::Component& record) {
  details.show(languageOf(record), record.name, record.videoURL);
}

void ScannerHandler::restartNarration(const content::Component& record) {
  details.stop();
  details.start(StartNarration(record, false));
}

const content::Localization* ScannerHandler::languageOf(const content::Component& record) const {
  return details.languageOf(record.language, "ScannerHandler: \"" + record.name + "\"");
}

}  // namespace el
