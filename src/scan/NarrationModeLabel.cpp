/*
 * Keeps a caption in step with a narration switch by polling the switch each frame and writing the
 * text only on a change. The stored choice is applied first, at start, so the first caption
 * already reflects it.
 */
#include "scan/NarrationModeLabel.h"

#include "content/Captions.h"
#include "learn/VOToggle.h"
#include "platform/store/Settings.h"
#include "platform/ui/Label.h"

namespace el {

void NarrationModeLabel::describe(Fields& f) {
  f("voiceOverToggle", voiceOverToggle);
  f("label", label);
  f("useStoredChoice", useStoredChoice);
}

void NarrationModeLabel::onStart() {
  // With nothing stored the default 0 applies, which is manual.
  if (voiceOverToggle && useStoredChoice)
    voiceOverToggle->SetState(Prefs::GetInt("autoNarration", 0) == 1);
  onFrame();
}

void NarrationModeLabel::onFrame() {
  if (!voiceOverToggle || !label) return;
  int state = voiceOverToggle->isAutomatic ? 1 : 0;
  // shown_ starts at -1, which matches neither 0 nor 1, so the first pass writes the caption.
  if (state == shown_) return;
  shown_ = state;
  label->setText(
      content::localizedCaption(node(), state ? "Narration (Automatic)" : "Narration (Manual)"));
}

}  // namespace el
