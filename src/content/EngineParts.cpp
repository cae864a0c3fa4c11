/*
 * Finds a part's texts by part name and language name. The language's position in `languages`
 * doubles as the index into the part's own list, so both must keep the same order.
 */
#include "content/EngineParts.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace el::content {

const PartInfo* EngineParts::GetPartInfo(std::string_view partName,
                                         std::string_view language) const {
  auto part =
      std::find_if(parts.begin(), parts.end(), [&](const Parts& p) { return p.name == partName; });
  if (part == parts.end()) {
    Log::error("Invalid part name " + std::string(partName));
    return nullptr;
  }
  auto lang = std::find(languages.begin(), languages.end(), language);
  auto index = static_cast<size_t>(lang - languages.begin());
  // The part's list may be shorter than `languages`, so a listed language can still have no entry.
  if (lang == languages.end() || index >= part->language.size()) {
    Log::error("Invalid language index " + std::string(language));
    return nullptr;
  }
  // Points into `parts`, so it dangles once that list is replaced, as EngineDataTransfer does on
  // start.
  return &part->language[index];
}

void EngineParts::describe(Fields& f) {
  f("languages", languages);
  f("parts", parts);
}

}  // namespace el::content
