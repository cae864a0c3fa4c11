#pragma once
// The scan scene's settings panel: the language of the details panel and automatic or manual
// narration. Opening it stops the scanner; closing it starts scanning afresh.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace el {

class ARHandler;
class Label;
class RectTransform;

class SettingsPanel final : public Component {
  EL_TYPE(SettingsPanel)

 public:
  std::vector<std::string> languages;  // display names by language index
  int activeLanguage = 0;              // "language" read at start
  Ref<Label> languageLabel;
  Ref<Label> narrationLabel;
  Ref<ARHandler> handler;
  Ref<RectTransform> panel;  // its own rect, taken at start

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;

  void OpenPanel();
  void ClosePanel();
  void ChangeLanguage();
  void ChangeLanguage(int index);
  void ToggleNarration();

 private:
  int languageCount() const;
  void applyLanguage();
  void showLanguage();
  void showNarration(bool automatic);
};

}  // namespace el
