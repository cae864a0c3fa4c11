#pragma once
// One language's texts and narration of an older EnginePart record.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"

namespace el::content {

struct EngineLocalization {
  std::string localName;  // editor label ("Malay: Piston") when taken from a Detail; not shown
  std::string name;
  std::string description;
  Ref<AudioClip> nameVO;
  Ref<AudioClip> descriptionVO;

  void describe(Fields& f);
};

}  // namespace el::content
