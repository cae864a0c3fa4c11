#pragma once
// One language's texts and narration of an older EnginePart record.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"

namespace el::content {

struct EngineLocalization {
  std::string name;
  std::string description;
  Ref<AudioClip> nameVO;
  Ref<AudioClip> descriptionVO;

  void describe(Fields& f);
};

}  // namespace el::content
