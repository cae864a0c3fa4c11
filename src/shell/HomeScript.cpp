/*
 * Stores the chosen language and shows it on the home screen's label and buttons. At start the
 * saved number is read and, after a short delay, passed to SetLanguage, which also writes it back
 * to the store. SetLanguage ends by flipping the panel, so isLangPanelOpen has to begin true for
 * that first call to close it.
 */
#include "shell/HomeScript.h"

#include "platform/app/Application.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/BackKey.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el {

void HomeScript::describe(Fields& f) {
  f("isLangPanelOpen", isLangPanelOpen);
  f("langPanel", langPanel);
  f("langLabel", langLabel);
  f("deselectedColor", deselectedColor);
  f("selectedColor", selectedColor);
  f("buttonGraphics", buttonGraphics);
  f("localization", localization);
  f("websiteURL", websiteURL);
}

void HomeScript::describeMethods(Methods& m) {
  m("SetLanguage", this, &HomeScript::SetLanguage);
  m("ToggleLanguagePanel", this, &HomeScript::ToggleLanguagePanel);
  m("OpenWebsite", this, &HomeScript::OpenWebsite);
  m("ExitApp", this, &HomeScript::ExitApp);
  m("DelayedStart", this, &HomeScript::DelayedStart);
}

void HomeScript::onStart() {
  localization = Prefs::GetInt("language", 0);
  invoke("DelayedStart", Time::fixedDeltaTime());
  BackKey::add(this, BackLevel::Panel, [this] {
    // False while the panel is closed leaves the key for the shell's quit question.
    if (!isLangPanelOpen) return false;
    ToggleLanguagePanel();
    return true;
  });
}

void HomeScript::onDestroy() { BackKey::remove(this); }

void HomeScript::DelayedStart() { SetLanguage(localization); }

void HomeScript::SetLanguage(int lang) {
  Prefs::SetInt("language", lang);
  // Zero and below count as English, anything above as Malay: 2 would be stored as 2 and highlight
  // button 1.
  bool english = lang <= 0;
  if (langLabel) langLabel->setText(english ? "Language (EN)" : "Language (MY)");
  colorButton(0, english ? selectedColor : deselectedColor);
  colorButton(1, english ? deselectedColor : selectedColor);
  // This flips the panel rather than closing it, so a call made while it is shut opens it.
  ToggleLanguagePanel();
}

void HomeScript::ToggleLanguagePanel() {
  isLangPanelOpen = !isLangPanelOpen;
  if (langPanel) langPanel->node()->setActive(isLangPanelOpen);
}

void HomeScript::OpenWebsite() {
  // A typo in the scene must not hand the system browser something that is not a web address.
  if (!isWellFormedAbsoluteUri(websiteURL)) {
    Log::warning("The website address \"" + websiteURL + "\" is not a well-formed absolute URL",
                 node());
    return;
  }
  Url::open(websiteURL);
}

void HomeScript::ExitApp() {
  Log::info("app quit");
  Application::Quit();
}

void HomeScript::colorButton(size_t index, Color c) {
  // A button missing from the list, or left empty in it, is skipped.
  if (index < buttonGraphics.size() && buttonGraphics[index]) buttonGraphics[index]->color = c;
}

}  // namespace el
