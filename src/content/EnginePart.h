#pragma once
// The older engine part record of the legacy marker scanner: texts and clips of its own rather
// than a Detail.

#include <string>
#include <vector>

#include "content/EngineLocalization.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Node.h"
#include "platform/video/VideoClip.h"

namespace el::content {

struct EnginePart {
  std::string name;
  int index = 0;
  Ref<Node> hologram;
  Ref<Node> preview;
  std::string videoURL;
  std::vector<EngineLocalization> language;
  std::string description;
  Ref<AudioClip> nameVoiceOver;
  Ref<AudioClip> voiceOver;
  std::string videoName;
  Ref<VideoClip> video;

  void describe(Fields& f);
};

}  // namespace el::content
