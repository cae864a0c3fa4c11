#pragma once
// The coded-marker scanner of a scan scene. A printed marker with numeric instance id k selects
// entry k - 1 of the part table: the part's hologram goes on the marker, its texts, narration
// and video controls fill the details panel, a beep and the spoken title announce it, and the
// sub-component menu and the exploded view are offered. A part stays shown when its marker
// leaves the view (its centre hologram takes over) until the scan control searches again.
// Entering the scene again from the exploded viewer restores the part stored under
// "chosenPart" (its position in the table, counting from 0) without scanning or sound.
//
// The scanner listens to the tracker's marker manager itself; no trackable handler is involved.
// activePart points into engineParts (a part or one of its sub-components): the records are
// owned here and the table is not resized while the scene runs.

#include <optional>
#include <string>
#include <vector>

#include "content/Part.h"
#include "content/PartListSource.h"
#include "platform/ar/MarkerTarget.h"
#include "platform/core/Component.h"
#include "scan/PartDetails.h"
#include "scan/SubcomponentHighlight.h"

namespace el {

class Material;

class DevicePoseTracker;
class MarkerManager;
class RectTransform;
class SubcomponentPanel;
class SubcomponentSelector;

class ScannerHandler : public Component, public content::PartListSource {
  EL_TYPE(ScannerHandler)

 public:
  // ---- fields, in content order
  bool isScanEnabled = true;  // searching: the next marker found selects a part
  // The details panel and the narration. Content names their fields as this scanner's:
  // audioSource and beep here, then isAudioRoutineRunning (narrating), localization ("language",
  // read at start-up), useAutoNarration ("autoNarration" == 1, read at start-up) and the
  // panel's (titleLabel ... enabledColor) further down.
  PartDetails details{*this, "ScannerHandler"};
  std::optional<MarkerTarget> lastTarget;  // the marker of the latest found event
  bool isTrackingOtherPart = false;        // a part is shown and another part's marker is in view
  DevicePoseTracker* deviceTracker = nullptr;
  content::Component* activePart = nullptr;  // the item shown; null while searching
  // Entry i answers the marker with numeric id i + 1.
  std::vector<content::Part> engineParts;
  Ref<RectTransform> reticle;   // scale 1 while searching, 0 while a part is shown
  Ref<Node> explodedIndicator;  // active only for parts with an exploded view
  Ref<RectTransform> homeButton;
  Ref<Node> menuContainer;
  Ref<SubcomponentPanel> subPanel;
  Ref<SubcomponentSelector> subMenuTemplate;
  // Drawn over the rest of the part's hologram while one of its sub-components is chosen.
  Ref<Material> unselectedMaterial;
  MarkerManager* markerManager = nullptr;  // the tracker's, taken at start-up
  int partID = -1;                         // position of the selected part in engineParts

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  const std::vector<content::Part>& partList() const override { return engineParts; }

  // ---- lifecycle
  void onStart() override;
  // The back key: a part shown is put away and scanning starts afresh; with nothing shown, home.
  bool Back();
  void onDestroy() override;
  void onQuit() override;

  // ---- the marker manager's callbacks
  void OnMarkerDetected(const MarkerTarget& marker);
  void OnMarkerLost(const MarkerTarget& marker);

  // ---- controls
  virtual void StartScan();
  void StopScan();
  void PlayStopNarration();
  void OpenVideoLink();
  void ChangeLanguage(int index);
  void SelectComponent(int index);
  void GoToExplodedView();
  void GoHome();
  void OnTrackerInitialized();

  // ---- internal operations
  void LoadSavedMarker(int id);
  // The part is copied: a record shown from a picture may go before its narration ends.
  Task StartNarration(content::Component part, bool ignoreAutoNarration);
  std::string GetMarkerString(const MarkerTarget& marker) const;

 protected:
  // The device pose tracker restarted and continuous focus: the first step of every scan.
  void restartTracking();
  // Back to searching: nothing selected, "Searching for marker", controls disabled, narration
  // stopped, the reticle grown.
  void resetToSearching();
  // Shows a record's texts and control colours, clears the menu and narrates it (beep first).
  void showRecord(const content::Component& record);
  bool isEmptyEntry(int position) const;

 private:
  // Marks the chosen item (the part itself or entry `index` of its sub-components) in the menu
  // and on the hologram; the part itself restores the hologram.
  void showChosen(content::Part& part, int index);
  SubcomponentHighlight highlight_;
  // Position in engineParts that a marker names (numeric id - 1), or -1 when it names none:
  // 0, beyond the table, or a text or bytes id.
  int positionOf(const MarkerTarget& marker) const;
  // A marker in view that names a part other than the shown one: the latest found if it is
  // still in view, else the newest such marker; null when there is none.
  const MarkerTarget* otherPartMarker() const;
  bool partMarkerInView() const;  // a marker naming the shown part is in view
  // The marker slot follows the marker of the part shown (numeric id partID + 1), so the
  // hologram stands on it and on no other marker in view.
  void standOnPartMarker();
  // The part display, in two halves around its texts (and narration). First the part at
  // `position` becomes partID: searching stops, the reticle shrinks, and the part's models and
  // the selection are set; false ("Unknown Component" logged) for an empty entry. Then the
  // sub-component menu and the exploded-view node.
  bool selectPart(int position);
  void showPartOffers(content::Part& part);
  void buildMenu(content::Part& part);
  void clearMenu();
  void showTexts(const content::Component& record);
  void restartNarration(const content::Component& record);
  // The record's entry for the language shown, kept within its entries; null (logged) when it
  // has none.
  const content::Localization* languageOf(const content::Component& record) const;

  std::uint64_t foundSub_ = 0, lostSub_ = 0;
};

}  // namespace el
