#pragma once
// The older engine part record of the legacy marker scanner: a title, a description and a single
// voice-over of its own. A record that names a Detail takes its name, video link and per-language
// texts from it when loaded; takeTexts then picks the scene's language into the shown fields.

#include <string>
#include <vector>

#include "content/Detail.h"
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
  Ref<Detail> detail;  // optional: where the texts come from

  // With a Detail, the shown texts become those of `languageIndex` (kept within the entries):
  // the title when it is still the Detail's own name, and the description and voice-over (the
  // spoken description) when the record has none of its own. Without a Detail nothing changes.
  void takeTexts(int languageIndex);

  void describe(Fields& f);
};

}  // namespace el::content
