/*
 * Stateless helpers that set a control's colour, switch a play control between its two looks and
 * pick a language entry. The two control helpers skip a null icon or label, so a panel may lack
 * either.
 */
#include "scan/PanelControls.h"
#include "content/Captions.h"

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace el {

void colorControl(Image* icon, Label* label, const Color& c) {
  if (icon) icon->color = c;
  if (label) label->color = c;
}

void showNarrating(Image* icon, Label* label, const Ref<Picture>& pauseIcon, bool narrating) {
  if (icon) icon->overrideSprite = narrating ? pauseIcon : Ref<Picture>();
  if (label) label->setText(content::localizedCaption(label->node(), narrating ? "Stop" : "Play"));
}

const content::Localization* nearestLanguage(const std::vector<content::Localization>& list, int index,
                                             const std::string& what, const Node* context) {
  if (list.empty()) {
    Log::error(what + " has no language entries", context);
    return nullptr;
  }
  int last = static_cast<int>(list.size()) - 1;
  // Clamps to the ends: with 2 entries, index 5 gives entry 1 and index -1 gives entry 0.
  int i = index < 0 ? 0 : index > last ? last : index;
  // Points into the caller's list, so it is valid only while that list is unchanged.
  return &list[static_cast<size_t>(i)];
}

}  // namespace el
