#pragma once
// An engine part of the game: its Detail (texts in both languages). `data` is the texts in the
// game's language (AppSettings); `localized` those in a given language, for what the learner
// reads.

#include "content/Detail.h"
#include "platform/core/Component.h"

namespace el::game {

class GamePart final : public Component {
  EL_TYPE(GamePart)

 public:
  Ref<content::Detail> detail;

  void describe(Fields& f) override { f("detail", detail); }

  // The Localization at AppSettings::language, or null without a Detail (or without that language).
  const content::Localization* data() const { return localized(-1); }
  // The Localization of `language` (-1: AppSettings::language); null when there is none.
  const content::Localization* localized(int language) const;
  // data()->name, or empty.
  std::string name() const;
};

}  // namespace el::game
