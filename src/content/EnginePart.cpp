/*
 * Describes the older part record and fills its shown texts from one of its language entries.
 */
#include "content/EnginePart.h"

#include <algorithm>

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
  f("detail", detail);
}

void EnginePart::takeTexts(int languageIndex) {
  if (!detail || language.empty()) return;
  int last = static_cast<int>(language.size()) - 1;
  // Clamps the index: with 2 entries, -1 picks entry 0 and 5 picks entry 1.
  const EngineLocalization& l =
      language[static_cast<size_t>(languageIndex < 0 ? 0 : std::min(languageIndex, last))];
  // A title that differs from the Detail's is the record's own and stays. The fields below are
  // filled only while empty, so a later call with another language does not replace them.
  if (name == detail->name && !l.name.empty()) name = l.name;
  if (description.empty()) description = l.description;
  if (!voiceOver) voiceOver = l.descriptionVO;
  if (!nameVoiceOver) nameVoiceOver = l.nameVO;
}

}  // namespace el::content
