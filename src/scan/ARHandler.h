#pragma once
// The image-target scanner of "Scan v3". It waits for a printed picture (through the picture
// handlers and its centre ray) or a coded marker (through the marker manager), turns the
// recognition into the selection of a part (preview, details panel, narration, sub-component
// menu, exploded-view button), keeps the hologram over the target while it is tracked and in
// the centre of the screen when it is not, and hands the part to the exploded viewer. The back
// key scans afresh while a part is shown and goes home while searching.
//
// The selection (activePart, currentPart) points into engineParts: the part records are owned
// by this component and engineParts is not resized while the scene runs, so the callers pass
// elements of engineParts (the picture handlers name theirs by position, see
// ImageTargetTrackableEventHandler.h).

#include <optional>
#include <string>
#include <vector>

#include "content/Part.h"
#include "platform/ar/MarkerTarget.h"
#include "platform/core/Component.h"
#include "scan/PartDetails.h"
#include "scan/SubcomponentHighlight.h"

namespace el {

class Material;

class ARTrackableEventHandler;
class Button;
class Camera;
class DevicePoseTracker;
class MarkerManager;
class MarkerTrackableEventHandler;
class RectTransform;
class SubcomponentPanel;
class SubcomponentSelector;
class Trackable;

class ARHandler final : public Component {
  EL_TYPE(ARHandler)

 public:
  static Ref<ARHandler> Instance;

  // ---- fields, in content order
  MarkerManager* markerManager = nullptr;  // the tracker's, taken at start
  bool isScanning = false;
  // A coded marker with numeric id n selects engineParts[n - 1].
  std::vector<content::Part> engineParts;
  // The details panel and the narration. Content names their fields as this scanner's: the
  // panel's (titleLabel ... enabledColor) here, then localization ("language", read on
  // creation), beep, isNarrating (narrating), audioSource (this node's, taken on creation) and
  // useAutoNarration further down.
  PartDetails details{*this, "ARHandler"};
  Ref<Button> explodedIndicator;
  Ref<RectTransform> homeButton;
  Ref<RectTransform> reticle;  // scale 1 while scanning, 0 while a part is selected
  Ref<Node> menuContainer;
  Ref<SubcomponentPanel> subPanel;
  Ref<SubcomponentSelector> subMenuTemplate;
  // Drawn over the rest of the part's hologram while one of its sub-components is chosen.
  Ref<Material> unselectedMaterial;
  Ref<Camera> ARCamera;  // its forward ray picks image targets
  // Run-time state: the recognised part, and the item shown (the part or a sub-component).
  // Dumps show them by name; content cannot set them.
  content::Part* activePart = nullptr;
  content::Component* currentPart = nullptr;
  std::vector<Ref<Trackable>> trackables;  // every trackable, taken at start
  DevicePoseTracker* deviceTracker = nullptr;
  std::vector<Ref<ARTrackableEventHandler>> trackableEventHandlers;  // taken on creation
  Ref<MarkerTrackableEventHandler> _markerTrackable;
  bool lockCenter = false;  // while true the hologram stays in the centre of the screen

  bool IsScanning() const { return isScanning; }

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  // ---- lifecycle
  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  // The back key: a part shown is put away and scanning starts afresh; with nothing shown, home.
  bool Back();
  void onDestroy() override;
  void onQuit() override;

  // ---- scanning
  void EnableScan(bool status);
  void StopScan();
  void ClearDetails();
  void OnReturn(content::Part& data);

  // ---- recognition
  void OnFound(content::Part& data);
  void OnLost(content::Part& data);
  void LockCenter(bool status);

  // ---- holograms and the sub-component menu
  void ToggleHologram(content::Component* engineComponent, bool showHologram);
  void SetComponent(content::Component& data);
  void ShowHologram(Node* obj, bool status);

  // ---- leaving
  void GoToExplodedView(content::Part& data);
  void GoHome();

  // ---- tracker and coded markers
  void OnTrackerInitialized();
  void OnMarkerFound(const MarkerTarget& target);
  void OnMarkerLost(const MarkerTarget& target);
  std::string GetMarkerString(const MarkerTarget& marker) const;
  std::string GetMarkerDataType(const MarkerTarget& marker) const;
  // The marker instance's picture as a 32-bit RGBA texture of its size (shown whole, pivot in
  // the middle); nothing, with a log line, when the instance has none.
  std::optional<MarkerImage> GetMarkerImage(const MarkerTarget& marker) const;
  MarkerTrackableEventHandler* markerTrackable();

  // ---- details panel and narration
  void SetDetails(content::Component& data);
  void SetDetails(const content::Detail& detail);
  void ChangeLanguage(int index);
  void PlayStopNarration();
  void StopNarration();
  Task PlayNarration(Ref<content::Detail> data, bool ignoreAutoNarration);
  void OpenVideoLink();

 private:
  // Marks the chosen item (the part itself or entry `index` of its sub-components) in the menu
  // and on the hologram; the part itself restores the hologram.
  void showChosen(content::Part& part, int index);
  SubcomponentHighlight highlight_;
  // Whether any trackable is tracked now (has a pose: anything but NO_POSE).
  bool anyTracked() const;
  void buildMenu(content::Part& data);
  // The language entry the panel reads: localization, kept within the detail's entries.
  const content::Localization* languageOf(const content::Detail& detail) const;
  // Position of a coded marker's part (numeric id - 1); -1 with the error logged when the id
  // names no part.
  int markerPart(const MarkerTarget& target) const;

  std::uint64_t foundSub_ = 0, lostSub_ = 0;
};

}  // namespace el
