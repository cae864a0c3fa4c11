/*
 * Puts one component's texts, voice-over and model view in place of the part's when it is
 * selected. takeTexts() fills the gaps once, from the raycaster on the parent node and from the
 * detail record; SetActive() then pushes the result into the scanner. Deselecting only hides the
 * model view, so whoever deselects must restore the scanner's texts.
 */
#include "scan/RaycasterActivator.h"

#include "content/Captions.h"
#include "learn/VOToggle.h"
#include "platform/ui/Label.h"
#include "scan/MarkerHandler.h"
#include "scan/MultiRaycaster.h"

namespace el {

void RaycasterActivator::describe(Fields& f) {
  f("partName", partName);
  f("partDescription", partDescription);
  f("modelView", modelView);
  f("voiceOver", voiceOver);
  f("markerHandler", markerHandler);
  f("detail", detail);
}

void RaycasterActivator::onStart() { takeTexts(); }

void RaycasterActivator::takeTexts() {
  // Runs once, from onStart() or from the first SetActive(), whichever comes first; a detail set
  // afterwards is not read.
  if (textsTaken_) return;
  textsTaken_ = true;
  if (!markerHandler)
    if (Node* parent = node()->parent())
      if (auto* raycaster = parent->getComponent<MultiRaycaster>())
        markerHandler = raycaster->markerHandler;
  if (!detail || detail->language.empty()) return;
  int last = static_cast<int>(detail->language.size()) - 1;
  // Kept within the entries: with 3 of them, caption language 4 gives entry 2 and -1 gives entry
  // 0.
  int language = std::min(std::max(content::captionLanguage(node()), 0), last);
  const content::Localization& l = detail->language[static_cast<size_t>(language)];
  if (partName.empty()) partName = l.name.empty() ? detail->name : l.name;
  if (partDescription.empty()) partDescription = l.description;
  if (!voiceOver) voiceOver = l.descriptionVO;
}

void RaycasterActivator::SetActive(bool value) {
  takeTexts();
  if (value && markerHandler) {
    MarkerHandler& scanner = *markerHandler;
    if (scanner.partNameText) scanner.partNameText->setText(partName);
    if (scanner.descriptionText) scanner.descriptionText->setText(partDescription);
    // Set before the narration is restarted, so the scanner already holds this component's clip.
    // With the switch on manual this is the only change to the narration.
    scanner.currentVO = voiceOver;
    if (scanner.voiceOverToggle && scanner.voiceOverToggle->isAutomatic) {
      scanner.StopNarration();
      scanner.PlayNarration(1);
    }
  }
  if (modelView) modelView->setActive(value);
}

}  // namespace el
