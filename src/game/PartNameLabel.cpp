/*
 * Writes the part's name to the Label on its node, again only when the caption language changes or
 * the component is enabled, falling back to the first language when the chosen one has no name.
 */
#include "game/PartNameLabel.h"

#include "content/Captions.h"
#include "platform/ui/Label.h"

namespace el::game {

void PartNameLabel::apply(bool always) {
  const int language = content::captionLanguage(node());
  if (!always && language == shown_) return;
  shown_ = language;
  auto* label = node()->getComponent<Label>();
  if (!label || !detail) return;
  const auto& langs = detail->language;
  const size_t i = static_cast<size_t>(language);
  if (i < langs.size() && !langs[i].name.empty())
    label->text = langs[i].name;
  else if (!langs.empty())
    label->text = langs[0].name;
}

}  // namespace el::game
