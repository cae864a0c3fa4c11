/*
 * Runs the settings panel of a scan scene, which pauses scanning while open and passes the
 * learner's choices on to the scanner. Start-up reads the stored language, fills both labels and
 * shrinks the node to nothing; opening and closing then tween its scale, which doubles as the open
 * state. Language and narration choices go to the handler as well as to the labels, and most steps
 * tolerate a scene without a handler.
 */
#include "scan/SettingsPanel.h"

#include <algorithm>

#include "content/Captions.h"
#include "platform/core/Log.h"
#include "platform/input/BackKey.h"
#include "platform/store/Settings.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "scan/ARHandler.h"

namespace el {

namespace {
constexpr double kPanelDuration = 0.5;
}  // namespace

void SettingsPanel::describe(Fields& f) {
  f("languages", languages);
  f("activeLanguage", activeLanguage);
  f("languageLabel", languageLabel);
  f("narrationLabel", narrationLabel);
  f("handler", handler);
  f("panel", panel);
}

void SettingsPanel::describeMethods(Methods& m) {
  m("OpenPanel", this, &SettingsPanel::OpenPanel);
  m("ClosePanel", this, &SettingsPanel::ClosePanel);
  // Two operations share the name: the language row (no argument) and a direct choice.
  m("ChangeLanguage", this, static_cast<void (SettingsPanel::*)()>(&SettingsPanel::ChangeLanguage));
  m("ChangeLanguage", this,
    static_cast<void (SettingsPanel::*)(int)>(&SettingsPanel::ChangeLanguage));
  m("ToggleNarration", this, &SettingsPanel::ToggleNarration);
}

void SettingsPanel::onStart() {
  // Replaces whatever content put in this field with the node's own rectangle.
  panel = rectOf(node());
  activeLanguage = Prefs::GetInt("language", 0);
  showLanguage();
  if (!handler) Log::warning("The settings panel has no scanner to set", node());
  showNarration(handler && handler->details.useAutoNarration);
  // Closed means scale zero; the node is not deactivated.
  node()->setLocalScale(Vec3::zero());  // closed
  // The back key closes the panel while it is open (or opening).
  BackKey::add(this, BackLevel::Panel, [this] {
    // The scale stands in for an open flag: below half size the key is declined. On closing,
    // OutQuad passes 0.5 after about 0.15 of the 0.5 seconds, so from then on the key is no longer
    // taken here.
    if (node()->localScale().x < 0.5f) return false;
    ClosePanel();
    return true;
  });
}

// ---------------------------------------------------------------- opening and closing

void SettingsPanel::OpenPanel() {
  if (handler) handler->StopScan();
  tweenScale(node(), Vec3::one(), kPanelDuration).setEase(Ease::OutBack);
}

void SettingsPanel::ClosePanel() {
  // Scanning is enabled before the shrink starts, not when it ends. This undoes the StopScan of
  // OpenPanel.
  if (handler) handler->EnableScan(true);
  tweenScale(node(), Vec3::zero(), kPanelDuration).setEase(Ease::OutQuad);
}

// ---------------------------------------------------------------- language

void SettingsPanel::ChangeLanguage() {
  // With three languages the row steps 0, 1, 2, 0. An index already past the end also returns to
  // 0.
  activeLanguage = activeLanguage < languageCount() - 1 ? activeLanguage + 1 : 0;
  applyLanguage();
}

void SettingsPanel::ChangeLanguage(int index) {
  // With three languages 7 becomes 2 and -1 becomes 0. std::clamp needs its upper bound not below
  // the lower, which languageCount guarantees by returning at least 1.
  activeLanguage = std::clamp(index, 0, languageCount() - 1);
  applyLanguage();
}

void SettingsPanel::applyLanguage() {
  if (handler) handler->ChangeLanguage(activeLanguage);
  showLanguage();
}

int SettingsPanel::languageCount() const {
  // The languages are those of the scanner's first part; a scene without parts still has the
  // one language it shows, so the choice never leaves 0..n-1 with n below 1.
  if (handler && !handler->engineParts.empty())
    return std::max(1, static_cast<int>(handler->engineParts[0].language.size()));
  return 1;
}

void SettingsPanel::showLanguage() {
  if (!languageLabel) return;
  // The names are a list separate from the records languageCount counts, and the stored index
  // arrives from onStart unclamped, so it is checked before use.
  if (activeLanguage < 0 || activeLanguage >= static_cast<int>(languages.size())) {
    Log::warning("The settings panel has no name for language " + std::to_string(activeLanguage),
                 node());
    languageLabel->setText("Language ");
    return;
  }
  languageLabel->setText("Language " + languages[static_cast<size_t>(activeLanguage)]);
}

// ---------------------------------------------------------------- narration

void SettingsPanel::ToggleNarration() {
  if (!handler) return;
  bool automatic = !handler->details.useAutoNarration;
  showNarration(automatic);
  // Stored as 1 or 0 because ScannerHandler compares the value with 1 at start-up.
  Prefs::SetInt("autoNarration", automatic ? 1 : 0);
  handler->details.useAutoNarration = automatic;
}

void SettingsPanel::showNarration(bool automatic) {
  if (narrationLabel)
    narrationLabel->setText(content::localizedCaption(
        node(), automatic ? "Narration (Automatic)" : "Narration (Manual)"));
}

}  // namespace el
