#include "content/EnginePart.h"

namespace el::content {

void EnginePart::describe(Fields& f) {
  f("name", name);
  f("index", index);
  f("hologram", hologram);
  f("preview", preview);
  f("videoURL", videoURL);
  f("language", language);
  f("description", description);
  f("nameVoiceOver", nameVoiceOver);
  f("voiceOver", voiceOver);
  f("videoName", videoName);
  f("video", video);
}

}  // namespace el::content
