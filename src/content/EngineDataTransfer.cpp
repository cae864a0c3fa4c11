/*
 * On start, copies the scanner's part list into the EngineParts catalogue, with one info entry per
 * catalogue language. The handler is reached through the PartListSource interface; without that
 * interface or a catalogue, an error is logged and nothing is copied. The new list is built aside
 * and moved in at the end, replacing whatever parts the catalogue held.
 */
#include "content/EngineDataTransfer.h"

#include "content/PartListSource.h"
#include "platform/core/Log.h"

namespace el::content {

void EngineDataTransfer::describe(Fields& f) {
  f("handler", handler);
  f("engineParts", engineParts);
}

void EngineDataTransfer::onStart() {
  // The cast gives null both for an empty handler and for one of another type; the message below
  // tells the two apart.
  auto* source = dynamic_cast<const PartListSource*>(handler.get());
  if (!source) {
    Log::error(handler ? std::string("EngineDataTransfer: the handler (") + handler->typeName() +
                             ") has no part list"
                       : std::string("EngineDataTransfer: no handler"),
               node());
    return;
  }
  if (!engineParts) {
    Log::error("EngineDataTransfer: no engineParts", node());
    return;
  }
  const std::vector<Part>& list = source->partList();
  const size_t count = static_cast<size_t>(engineParts->languageCount());
  std::vector<Parts> parts(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Part& part = list[i];
    parts[i].name = part.name;
    parts[i].videoLink = part.videoURL;
    // Sized by the catalogue's languages, not the part's: with 2 languages and a part that has 1,
    // entry 1 stays empty and is reported, while surplus part languages are ignored.
    parts[i].language.resize(count);
    std::string missing;
    for (size_t j = 0; j < count; ++j) {
      // A missing or empty localization is a content error; its info stays empty.
      if (j >= part.language.size() || part.language[j].isEmptySlot()) {
        // Collected as "0, 1" so that a part logs one error, however many languages it lacks.
        missing += (missing.empty() ? "" : ", ") + std::to_string(j);
        continue;
      }
      const Localization& loc = part.language[j];
      PartInfo& info = parts[i].language[j];
      // Takes the title, since the source's own localName is only an editor label.
      info.localName = loc.name;
      info.description = loc.description;
      info.nameAudio = loc.nameVO;
      info.descriptionAudio = loc.descriptionVO;
    }
    if (!missing.empty())
      Log::error("EngineDataTransfer: part \"" + part.name +
                     "\" has no localization for language " + missing,
                 node());
  }
  engineParts->parts = std::move(parts);
}

}  // namespace el::content
