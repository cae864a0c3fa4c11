/*
 * Looks up a part's texts by language index; a missing Detail or an index outside its list gives
 * null, which name turns into an empty string.
 */
#include "game/GamePart.h"

#include "game/AppSettings.h"

namespace el::game {

const content::Localization* GamePart::localized(int language) const {
  if (!detail) return nullptr;
  const int i = language < 0 ? AppSettings::language : language;
  if (i < 0 || static_cast<size_t>(i) >= detail->language.size()) return nullptr;
  // Points into the Detail's own vector, so it must not be kept beyond that vector's elements.
  return &detail->language[static_cast<size_t>(i)];
}

std::string GamePart::name() const {
  const content::Localization* d = data();
  return d ? d->name : std::string();
}

}  // namespace el::game
