#pragma once
// The parts catalogue: per-language info by part name. EngineDataTransfer fills `parts` at run
// time from a scanner's part list.

#include <string>
#include <string_view>
#include <vector>

#include "content/Parts.h"
#include "platform/core/Asset.h"

namespace el::content {

class EngineParts final : public Asset {
 public:
  static constexpr const char* kTypeName = "EngineParts";
  const char* typeName() const override { return kTypeName; }

  std::vector<std::string> languages;  // language names, in language-index order
  std::vector<Parts> parts;

  int languageCount() const { return static_cast<int>(languages.size()); }

  // The info of the first part named `partName` (exact match) in `language` (a name listed in
  // `languages`); null, with an error logged, when there is none.
  const PartInfo* GetPartInfo(std::string_view partName, std::string_view language) const;

  void describe(Fields& f) override;
};

}  // namespace el::content
