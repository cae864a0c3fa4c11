#include "shell/LocalizedText.h"

#include "content/Captions.h"
#include "platform/ui/Label.h"

namespace el {

void LocalizedText::apply(bool always) {
  int language = content::captionLanguage(node());
  if (!always && language == shown_) return;
  shown_ = language;
  auto* label = node()->getComponent<Label>();
  if (!label) return;
  if (language == 1 && !malay.empty()) label->setText(malay);
  else label->setText(content::localizedCaption(node(), english));
}

}  // namespace el
