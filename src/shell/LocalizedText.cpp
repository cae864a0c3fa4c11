#include "shell/LocalizedText.h"

#include "platform/store/Settings.h"
#include "platform/ui/Label.h"

namespace el {

void LocalizedText::apply(bool always) {
  int language = Prefs::GetInt("language", 0) > 0 ? 1 : 0;
  if (!always && language == shown_) return;
  shown_ = language;
  if (auto* label = node()->getComponent<Label>()) label->setText(language == 1 && !malay.empty() ? malay : english);
}

}  // namespace el
