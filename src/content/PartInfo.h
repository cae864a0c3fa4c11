#pragma once
// One language's texts and narration of a catalogue entry.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"

namespace el::content {

struct PartInfo {
  std::string localName;
  std::string description;
  Ref<AudioClip> nameAudio;
  Ref<AudioClip> descriptionAudio;

  void describe(Fields& f);
};

}  // namespace el::content
