#pragma once
// One language's texts and narration of a content item. Every per-language array is indexed by
// the language: 0 English, 1 Malay.

#include <array>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"

namespace el::content {

constexpr int kEnglish = 0;
constexpr int kMalay = 1;

struct Localization {
  // Names used by the editor-time labels; index = language.
  static constexpr std::array<std::string_view, 3> languageNames{"English", "Malay", "Other"};

  std::string localName;  // editor label "Malay: Piston", set by Detail labelling; not shown
  std::string name;       // title
  std::string description;
  Ref<AudioClip> nameVO;         // spoken title
  Ref<AudioClip> descriptionVO;  // spoken description

  // An empty slot of a per-language array. Lists of records cannot hold a null element, so a slot
  // counts as empty when its title, description and both clips are all empty; content writes it
  // as {}. localName is not looked at: it is derived from the other fields.
  bool isEmptySlot() const;

  void describe(Fields& f);
};

}  // namespace el::content
