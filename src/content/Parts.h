#pragma once
// A catalogue entry of EngineParts: one part's name, video link and per-language info.

#include <string>
#include <vector>

#include "content/PartInfo.h"

namespace el::content {

struct Parts {
  std::string name;
  std::string videoLink;
  std::vector<PartInfo> language;

  void describe(Fields& f);
};

}  // namespace el::content
