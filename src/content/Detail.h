#pragma once
// The texts, narration and video link of one engine part, made in the content editor and shared
// by the scan and exploded-viewer records that point at it.

#include <string>
#include <vector>

#include "content/Localization.h"
#include "platform/core/Asset.h"

namespace el::content {

class Detail final : public Asset {
 public:
  static constexpr const char* kTypeName = "Detail";
  const char* typeName() const override { return kTypeName; }

  std::string name;
  std::string videoURL;
  std::vector<Localization> language = std::vector<Localization>(2);  // 2 empty slots

  const std::string& Name() const { return name; }

  // Editor-time labelling (content editing only): walks the slots in order up to the first
  // empty one, fills each slot's empty title with the Detail's name and gives it, for the
  // languages that have a name, the label "Malay: Piston". A title of the slot's own (the Malay
  // "Omboh") is kept, and its position added to `keptTitles` when given. Returns whether any
  // text changed.
  bool labelLanguages(std::vector<size_t>* keptTitles = nullptr);

  void describe(Fields& f) override;
};

}  // namespace el::content
