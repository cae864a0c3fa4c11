#pragma once
// The ordered part catalogue (assets/catalogue/parts.json): part ids in marker order. A part's
// position + 1 is its marker id and its position the "chosenPart" the coded-marker scanners
// store; its Detail is details/ID.json and its model models/ID.json. Every scanner's part list
// follows this order.

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace el::content {

class PartCatalogue final : public Asset {
 public:
  static constexpr const char* kTypeName = "PartCatalogue";
  static constexpr const char* kPath = "catalogue/parts.json";
  const char* typeName() const override { return kTypeName; }

  std::vector<std::string> parts;  // ids, in marker order

  static std::string detailPath(const std::string& id) { return "details/" + id + ".json"; }
  static std::string modelPath(const std::string& id) { return "models/" + id + ".json"; }

  void describe(Fields& f) override { f("parts", parts); }
};

}  // namespace el::content
