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
  // empty one, gives each the Detail's name and, for the languages that have a name, the label
  // "Malay: Piston". Returns whether any text changed.
  bool labelLanguages();

  void describe(Fields& f) override;
};

}  // namespace el::content
