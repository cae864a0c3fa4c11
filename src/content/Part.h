#pragma once
// A top-level engine part of a scanner's list, with its sub-components.

#include <string>
#include <string_view>
#include <vector>

#include "content/Component.h"

namespace el::content {

struct Part : Component {
  int index = 0;  // one-based position in its scanner's list; set by numberParts
  std::vector<Component> subcomponents;
  bool hasExplodedView = false;

  void describe(Fields& f);
};

// The name editor-time numbering gives the part at zero-based `position`: "0: Piston".
std::string numberedPartName(size_t position, std::string_view detailName);

// Editor-time numbering of a scanner's part list: index = position + 1, and the numbered name
// for the parts that have a detail.
void numberParts(std::vector<Part>& parts);

}  // namespace el::content
