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
  // A behaviour may have put another caption on the label since (Play and Stop): that one is
  // translated. Text that is no caption (a part's name) stays as it is.
  const std::string& now = label->text;
  std::string caption = english;
  if (!always && now != english && now != malay) {
    const content::Captions* table = content::shippedCaptions();
    const content::Caption* found = table ? table->find(now) : nullptr;
    if (!found) return;
    caption = found->english;
  }
  if (language == 1 && caption == english && !malay.empty())
    label->setText(malay);
  else
    label->setText(content::localizedCaption(node(), caption));
}

}  // namespace el
