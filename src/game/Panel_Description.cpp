/*
 * Fills the labels from the selected part in the caption language, falling back to the localized
 * default for each empty text, and binds the detach button to that part's Attachment. Clearing
 * takes the same path with a null selection.
 */
#include "game/Panel_Description.h"

#include "content/Captions.h"
#include "game/Attachment.h"
#include "game/GamePart.h"

namespace el::game {

void Panel_Description::describe(Fields& f) {
  f("title", title);
  f("description", description);
  f("defaultTitle", defaultTitle);
  f("defaultDescription", defaultDescription);
  f("detachButton", detachButton);
}

void Panel_Description::showDetach(bool on) {
  if (detachButton) detachButton->node()->setActive(on);
}

void Panel_Description::SetLabels(Selectable* selectable) {
  const std::string shownTitle = content::localizedCaption(node(), defaultTitle);
  const std::string shownDescription = content::localizedCaption(node(), defaultDescription);
  // A selectable being destroyed counts as no selection, so its node is not used.
  if (!selectable || selectable->dying() || !selectable->node()) {
    if (title) title->text = shownTitle;
    if (description) description->text = shownDescription;
    showDetach(false);
    return;
  }
  Node* n = selectable->node();
  auto* part = n->getComponent<GamePart>();
  // A selection without a GamePart leaves the texts and button as they were.
  if (!part) return;
  const content::Localization* data = part->localized(content::captionLanguage(node()));
  if (title) title->text = data && !data->name.empty() ? data->name : shownTitle;
  if (description)
    description->text = data && !data->description.empty() ? data->description : shownDescription;
  auto* attachment = n->getComponent<Attachment>();
  if (!attachment || !detachButton) {
    showDetach(false);
    return;
  }
  showDetach(true);
  // Listeners of earlier selections must go first, or one press would detach those parts too.
  detachButton->onClick.removeAllListeners();
  Ref<Attachment> target(attachment);
  detachButton->onClick.addListener([target] {
    if (target) target->Detach();
  });
}

}  // namespace el::game
