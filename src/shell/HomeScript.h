#pragma once
// The home screen's language chooser, website and exit buttons. The stored language is applied
// one fixed step after start, which also closes the language panel (it starts open). While the
// panel is open the back key closes it, before the shell asks whether to quit.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace el {

class RectTransform;
class Label;
class Image;

class HomeScript final : public Component {
  EL_TYPE(HomeScript)

 public:
  bool isLangPanelOpen = true;
  Ref<RectTransform> langPanel;
  Ref<Label> langLabel;
  Color deselectedColor, selectedColor;
  std::vector<Ref<Image>> buttonGraphics;  // 0 the English button, 1 the Malay button
  int localization = 0;                    // "language" read at start
  // The maker's website, opened by the website button; a setting of the scene.
  std::string websiteURL;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;
  void onDestroy() override;

  void DelayedStart();
  void SetLanguage(int lang);
  void ToggleLanguagePanel();
  void OpenWebsite();
  void ExitApp();

 private:
  void colorButton(size_t index, Color c);
};

}  // namespace el
